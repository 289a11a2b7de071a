#pragma once

#include <filesystem>

// The directory of the running program's executable file; an empty path when
// the system does not tell it.
std::filesystem::path ProgramDirectory();
