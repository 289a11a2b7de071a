#pragma once

// What the libraries under the windows keep allocated for the life of the
// process: fontconfig its cache, and on the X11 platform D-Bus a connection.
// It is not the program's to free, and the leak checker of the sanitizer
// build is told so (its suppression rules, one per line) by every program
// that opens windows, so that it reports only what is the program's own.
inline constexpr char kForeignLeaks[] = "leak:libfontconfig\nleak:libdbus\n";
