#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one item of a command syntax stands for. The values are stored and
// printed by number, so they are fixed.
enum class SyntaxItemKind : std::int32_t {
    Keyword = 1,
    Integer = 2,
    String = 3,
    IntegerList = 4,
    StringList = 5,
    Float = 6,
    FloatList = 7,
};

// One item of a command syntax: a keyword, or a parameter with its name.
// Texts are code page 1251.
struct CSyntax {
    SyntaxItemKind Kind = SyntaxItemKind::Keyword;
    std::string Word;
    std::string Description;
};

// A command syntax: item 0 is the command's first word, whose description is
// the description of the whole command.
using Syntax = std::vector<CSyntax>;

inline bool IsParameter(SyntaxItemKind kind) { return kind != SyntaxItemKind::Keyword; }
