// Tamr_Console: the command-language workbench.

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "console/terminal_console.h"
#include "dispatch/workbench.h"

int main(int argc, char** argv) {
    // The windows are not built yet: the console always runs on the terminal,
    // which is also what --terminal asks for.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--terminal") != 0) {
            std::cerr << "usage: tamr-console [--terminal]\n";
            return 2;
        }
    }
    Workbench workbench;
    TerminalConsole terminal(workbench.workspace, std::cin, std::cout, isatty(STDIN_FILENO) != 0);
    workbench.Start();
    terminal.Run();
    return 0;
}
