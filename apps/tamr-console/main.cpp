// Tamr_Console: the command-language workbench.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "console/terminal_console.h"
#include "desktop_module.h"
#include "dispatch/workbench.h"
#include "platform/cp1251.h"
#include "platform/program_directory.h"
#include "ui/canvas.h"
#include "ui/qt/foreign_leaks.h"

namespace {

int Usage() {
    std::cerr << kUsage;
    return 2;
}

bool DisplayPresent() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

// Command lines piped or redirected in from a file are read as on a
// terminal even where a display is there, since the windows would never read
// them. A device such as /dev/null, which a desktop launcher may give, is not.
bool InputPipedIn() {
    struct stat input {};
    return fstat(STDIN_FILENO, &input) == 0 && (S_ISFIFO(input.st_mode) || S_ISREG(input.st_mode));
}

// An entry of the desktop module, which is loaded by its absolute path
// beside the program (so that no other file of that name can stand in) the
// first time an entry is needed, and stays loaded. Throws, in code page
// 1251, when the module or the entry is missing.
void* DesktopSymbol(const char* name) {
    struct Module {
        void* handle = nullptr;
        std::string failure;
    };
    static const Module module = [] {
        const std::string path = (ProgramDirectory() / kDesktopModuleFile).string();
        Module loaded{dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL), {}};
        if (!loaded.handle) loaded.failure = dlerror();
        return loaded;
    }();
    void* const entry = module.handle ? dlsym(module.handle, name) : nullptr;
    if (entry == nullptr) {
        throw std::runtime_error("не удалось загрузить модуль окон\n" +
                                 Utf8ToCp1251(module.handle ? name : module.failure));
    }
    return entry;
}

template <class Entry>
Entry DesktopEntry(const char* name) {
    return reinterpret_cast<Entry>(DesktopSymbol(name));
}

// Pictures (the diagrams) are drawn with Qt as on the desktop: the first
// picture loads the desktop module.
void InstallOffscreenCanvas() {
    ui::SetCanvasFactory([](int width, int height) {
        static const auto make =
            DesktopEntry<decltype(&TamrOffscreenCanvas)>("TamrOffscreenCanvas");
        return std::unique_ptr<ui::Canvas>(make(width, height));
    });
}

// The console memo is the terminal; the other windows exist as models.
int RunOnTerminal() {
    InstallOffscreenCanvas();
    // The terminal front end is the only user of the standard streams: they
    // keep their own buffers.
    std::ios::sync_with_stdio(false);
    Workbench workbench;
    TerminalConsole terminal(workbench.workspace, std::cin, std::cout, isatty(STDIN_FILENO) != 0,
                             isatty(STDOUT_FILENO) != 0);
    workbench.Start();
    terminal.Run();
    return 0;
}

int RunOnDesktop(int argc, char** argv) {
    try {
        return DesktopEntry<decltype(&TamrRunDesktop)>("TamrRunDesktop")(argc, argv);
    } catch (const std::exception& failure) {
        std::cerr << "tamr-console: " << Cp1251ToUtf8(failure.what()) << '\n';
        return 1;
    }
}

}  // namespace

#ifdef __SANITIZE_ADDRESS__
// Read by the leak checker at the program's end.
extern "C" const char* __lsan_default_suppressions() { return kForeignLeaks; }
#endif

int main(int argc, char** argv) {
    bool terminal = false;
    for (int i = 1; i < argc; ++i) terminal = terminal || std::strcmp(argv[i], "--terminal") == 0;
    if (terminal) return argc == 2 ? RunOnTerminal() : Usage();
    if (!DisplayPresent() || InputPipedIn()) {
        if (argc > 1) return Usage();
        return RunOnTerminal();
    }
    return RunOnDesktop(argc, argv);
}
