#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/failure.h"

class Workspace;

// What the fuzz targets share. Each target is one LLVMFuzzerTestOneInput that
// hands the input to one reader the way its console command does; a reader
// refusing the input (a Failure) is the expected answer, while a crash, a
// sanitizer report, a hang or a leak is a finding.

// Writes the input to the file `name` in this process's own temporary folder
// (under $TMPDIR, made once and removed at exit) and returns its path. The
// path is plain ASCII, so it is the same in code page 1251.
std::string InputFile(const std::uint8_t* data, std::size_t size, const std::string& name);

// The workspace of a workbench started once per process, for the readers
// that append to its lists.
Workspace& Session();

// Empties every list of the session (when there is one), then aborts when
// memory the input allocated is no longer reachable: a leak is found at the
// input that caused it, where LeakSanitizer's own check would run only when
// the process ends, which a persistent fuzz target seldom does.
void AfterInput();

// Runs the reader; a Failure is the reader refusing the input.
template <class Read>
void Refusable(Read&& read) {
    try {
        read();
    } catch (const Failure&) {
    }
    AfterInput();
}
