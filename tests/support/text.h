#pragma once

#include <string>
#include <vector>

#include "platform/cp1251.h"

// Texts of the programs, and the literals of the tests, are code page 1251.
// Tests compare both sides converted to UTF-8 so that a failure message shows
// readable Russian; the conversion is one to one, so the comparison stays
// byte-exact.
inline std::vector<std::string> AsUtf8(const std::vector<std::string>& lines) {
    std::vector<std::string> converted;
    for (const auto& line : lines) converted.push_back(Cp1251ToUtf8(line));
    return converted;
}

inline std::string AsUtf8(const std::string& text) { return Cp1251ToUtf8(text); }

// The lines of `all` from position `from` on.
inline std::vector<std::string> LinesFrom(const std::vector<std::string>& all, std::size_t from) {
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

// The state lines of `object` in UTF-8, written over a stale line, which
// shows whether Info starts the lines afresh or appends to them.
template <class T>
std::vector<std::string> InfoOf(const T& object) {
    std::vector<std::string> lines{"stale"};
    object.Info(lines);
    return AsUtf8(lines);
}
