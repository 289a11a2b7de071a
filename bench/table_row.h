#pragma once

// One row of the table that scripts/bench.sh prints after every benchmark
// has run: each benchmark writes its rows to standard error as
// TABLE|what|figure|anchor|ratio|goal|met, and the script collects them.
// The figure is what a user pays (a fresh process, or the first run in one);
// a warm best-of-N, where given, stands after it in the same cell.

#include <cstdio>
#include <string>

inline void TableRow(const std::string& what, const std::string& figure, const std::string& anchor,
                     double ratio, const std::string& goal, bool met) {
    std::fprintf(stderr, "TABLE|%s|%s|%s|%.2f|%s|%s\n", what.c_str(), figure.c_str(),
                 anchor.c_str(), ratio, goal.c_str(), met ? "met" : "NOT MET");
}

// A row whose goal is not judged by the program.
inline void TableRow(const std::string& what, const std::string& figure, const std::string& anchor,
                     double ratio, const std::string& goal) {
    std::fprintf(stderr, "TABLE|%s|%s|%s|%.2f|%s|-\n", what.c_str(), figure.c_str(),
                 anchor.c_str(), ratio, goal.c_str());
}

// A time in whole milliseconds, as the table shows it.
inline std::string Milliseconds(double seconds) {
    return std::to_string(static_cast<long>(seconds * 1e3)) + " ms";
}
