#pragma once

#include <cstddef>

#include "grammar/syntax.h"

// One row of the command table: an item of the syntax of command `command`.
// Rows stand in command order and, within a command, in item order; the
// position of a command in that order is its number (1 to 603).
struct GrammarItem {
    int command;
    SyntaxItemKind kind;
    const char* word;
    const char* description;
};

extern const GrammarItem kGrammarItems[];
extern const std::size_t kGrammarItemCount;

inline constexpr int kCommandCount = 603;
