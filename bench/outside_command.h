#pragma once

// What the benchmarks that time an outside program share: a scratch file
// name of this process, a stopwatch, and the best of three runs of a shell
// command (the outside anchor, timed as a user would run it).

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

// A file of this process in the temporary folder: name_<pid><suffix>.
inline std::string BenchFile(const std::string& name, const std::string& suffix = {}) {
    return (std::filesystem::temp_directory_path() /
            (name + "_" + std::to_string(getpid()) + suffix))
        .string();
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The best of three runs of `command`, which writes `output` (removed
// afterwards); 0 when the command fails.
inline double BestOfThreeSeconds(const std::string& command, const std::string& output) {
    double fastest = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) return 0.0;
        fastest = std::min(fastest, Seconds(start));
    }
    std::filesystem::remove(output);
    return fastest;
}
