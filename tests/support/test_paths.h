#pragma once

// Where a test program finds the files it works with: set by the build for
// each program that needs them (tamr_paths in tests/CMakeLists.txt) in a
// small source of the program's own, and this header is included first in
// every source of the program. They are constants there rather than macros
// on every compiler run, so that the test sources compile to the same text
// in every clone and the compiler cache serves a clone at another path.
extern const char* const TAMR_TEST_DATA;    // the sources' tests/data
extern const char* const TAMR_TEST_OUTPUT;  // the test program's build folder
extern const char* const TAMR_SCREENSHOTS;  // <build>/screenshots
extern const char* const TAMR_CONSOLE;      // the console program
extern const char* const TAMR_ARDEL;        // the recogniser program
extern const char* const TAMR_FILE_FAULTS;  // the stand-in for file calls
