/*
 * Finds the running executable's folder by reading the /proc/self/exe link; empty on failure.
 */
#include "platform/program_directory.h"

#include <system_error>

std::filesystem::path ProgramDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path();
}
