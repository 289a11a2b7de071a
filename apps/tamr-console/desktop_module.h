#pragma once

// The Qt part of tamr-console: a module beside the program
// (libtamr-console-desktop.so) that it loads only when it opens its windows
// or draws a picture, so that a run on the terminal loads no Qt, X11 or font
// library. The module takes the form layer and the console from the program.

namespace ui {
class Canvas;
}

extern "C" {

// The windows on the desktop until the console window closes or the program
// is asked to end; the program's exit status.
int TamrRunDesktop(int argc, char** argv);

// A picture of the given size drawn with Qt, as on the desktop. Its text
// needs fonts, so the first picture starts a Qt application on the
// offscreen platform. The caller owns the canvas.
ui::Canvas* TamrOffscreenCanvas(int width, int height);
}

// The module's file name beside the program.
inline constexpr char kDesktopModuleFile[] = "libtamr-console-desktop.so";

// What the program prints for arguments it does not take.
inline constexpr char kUsage[] = "usage: tamr-console [--terminal]\n";
