#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

// The environment of a program a test starts with the stand-in for a save's
// file calls preloaded (file_faults.cpp; the test target defines
// TAMR_FILE_FAULTS as its path): this process's environment with `variables`
// (such as "TAMR_FAIL_FSYNC=1") added. The sanitizers' runtime is told to
// accept a library loaded before it; TAMR_FILE_FAULTS_PRELOADED tells the
// program that the stand-in is there.
inline std::vector<std::string> FileFaultsEnvironment(const std::vector<std::string>& variables) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "ASAN_OPTIONS=", 13) != 0 &&
            std::strncmp(*variable, "LD_PRELOAD=", 11) != 0)
            environment.emplace_back(*variable);
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                          ":verify_asan_link_order=0");
    environment.push_back(std::string("LD_PRELOAD=") + TAMR_FILE_FAULTS);
    environment.push_back("TAMR_FILE_FAULTS_PRELOADED=1");
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}

// Whether this program runs with the stand-in preloaded.
inline bool FileFaultsPreloaded() { return std::getenv("TAMR_FILE_FAULTS_PRELOADED") != nullptr; }

// The whole lines of a trace file (TAMR_TRACE), in the order they were
// written; a line still being written is left out.
inline std::vector<std::string> TraceLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!file.eof()) lines.push_back(line);
    return lines;
}

// Runs the tests that `filter` names in another run of this program, with
// the stand-in for a save's file calls preloaded and `variables` set.
inline void RunTestsPreloaded(const std::string& filter,
                              const std::vector<std::string>& variables) {
    std::vector<std::string> variablesKept = FileFaultsEnvironment(variables);
    std::vector<char*> environment;
    for (std::string& variable : variablesKept) environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filterOption = "--gtest_filter=" + filter;
    char* arguments[] = {program.data(), filterOption.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()),
              0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run of " << filter << " failed";
}
