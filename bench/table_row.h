#pragma once

// One row of the table that scripts/bench.sh prints after every benchmark
// has run: each benchmark writes its rows to standard error as
// TABLE|what|figure|anchor|ratio|target, and the script collects them.

#include <cstdio>
#include <string>

inline void TableRow(const std::string& what, const std::string& figure, const std::string& anchor,
                     double ratio, const std::string& target) {
    std::fprintf(stderr, "TABLE|%s|%s|%s|%.2f|%s\n", what.c_str(), figure.c_str(), anchor.c_str(),
                 ratio, target.c_str());
}

// A time in whole milliseconds, as the table shows it.
inline std::string Milliseconds(double seconds) {
    return std::to_string(static_cast<long>(seconds * 1e3)) + " ms";
}
