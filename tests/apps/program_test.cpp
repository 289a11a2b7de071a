// The program as a user starts it: which libraries a run loads, and the
// windows where a display is.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "speech/temp_dir.h"
#include "support/text.h"

namespace {

using namespace std::chrono_literals;

// tamr-console started with `variables` added to its environment, standard
// input from the file `input` and its output and errors into files.
class Program {
  public:
    Program(const TempDir& dir, const std::vector<std::string>& arguments,
            const std::vector<std::string>& variables, const std::string& input)
        : output_(dir / "output"), errors_(dir / "errors") {
        std::vector<std::string> environment(variables);
        for (char** variable = environ; *variable != nullptr; ++variable)
            environment.emplace_back(*variable);
        std::vector<char*> argv{const_cast<char*>(TAMR_CONSOLE)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        pid_ = fork();
        ended_ = pid_ < 0;
        if (pid_ != 0) return;
        const auto redirect = [](const std::string& path, int flags, int stream) {
            const int file = open(path.c_str(), flags, 0600);
            if (file < 0 || dup2(file, stream) < 0) _exit(126);
            close(file);
        };
        redirect(input, O_RDONLY, STDIN_FILENO);
        redirect(output_, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
        redirect(errors_, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
        execve(TAMR_CONSOLE, argv.data(), envp.data());
        _exit(127);
    }
    ~Program() {
        if (!ended_) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }

    // The exit status; -1 when the program did not end normally.
    int Wait() {
        int status = -1;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Running() {
        ended_ = ended_ || waitpid(pid_, nullptr, WNOHANG) != 0;
        return !ended_;
    }
    std::string Output() const { return FileText(output_); }
    std::string Errors() const { return FileText(errors_); }

  private:
    std::string output_, errors_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// The shared libraries the dynamic linker reported loading (LD_DEBUG=files),
// at start and later, each "file=" line.
std::vector<std::string> LoadedFiles(const std::string& report) {
    std::vector<std::string> files;
    for (std::size_t at = report.find("file="); at != std::string::npos;
         at = report.find("file=", at + 1)) {
        files.push_back(report.substr(at + 5, report.find_first_of(" \n", at) - at - 5));
    }
    return files;
}

// What a window, a picture or a sound needs, and a terminal session does not.
bool WindowOrSoundLibrary(const std::string& file) {
    for (const char* name :
         {"libQt6", "libX11", "libxcb", "libEGL", "libGL", "libfontconfig", "libfreetype",
          "libharfbuzz", "libportaudio", "libasound", "libjack", "libtamr-console-desktop"}) {
        if (file.find(name) != std::string::npos) return true;
    }
    return false;
}

bool Loaded(const std::vector<std::string>& files, const std::string& name) {
    for (const std::string& file : files) {
        if (file.find(name) != std::string::npos) return true;
    }
    return false;
}

// A session of commands that neither draw nor sound loads no window, font
// or sound library; the first picture loads the desktop module with Qt, and
// it is drawn.
TEST(TamrConsoleProgram, OnlyAPictureLoadsTheWindowLibraries) {
    TempDir dir;
    std::ofstream(dir / "plain.in") << "set var x 1\nhelp\nexplore var x\nload /nowhere.txt\n";
    Program plain(dir, {"--terminal"}, {"LD_DEBUG=files"}, dir / "plain.in");
    ASSERT_EQ(plain.Wait(), 0);
    const std::vector<std::string> files = LoadedFiles(plain.Errors());
    ASSERT_TRUE(Loaded(files, "libc.so")) << plain.Errors();
    for (const std::string& file : files) EXPECT_FALSE(WindowOrSoundLibrary(file)) << file;
    EXPECT_NE(plain.Output().find(AsUtf8("переменная существует и ее значение - 1")),
              std::string::npos);

    std::ofstream(dir / "picture.in") << "draw scorbot\n";
    Program picture(dir, {"--terminal"}, {"LD_DEBUG=files"}, dir / "picture.in");
    ASSERT_EQ(picture.Wait(), 0);
    const std::vector<std::string> drawn = LoadedFiles(picture.Errors());
    EXPECT_TRUE(Loaded(drawn, "libtamr-console-desktop.so"));
    EXPECT_TRUE(Loaded(drawn, "libQt6Gui"));
    EXPECT_NE(
        picture.Output().find(AsUtf8(">draw scorbot\nпараметры корректны.\nкоманда выполнена")),
        std::string::npos)
        << picture.Output();
}

// Where a display is and the input is no pipe, the program opens its
// windows: Qt reports painting the console window onto the screen (at the
// info level of its painting category, so every level is switched on).
TEST(TamrConsoleProgram, ADisplayGetsTheConsoleWindow) {
    TempDir dir;
    Program desktop(dir, {},
                    {"DISPLAY=:tamr", "QT_QPA_PLATFORM=offscreen",
                     "QT_LOGGING_RULES=qt.widgets.painting=true"},
                    "/dev/null");
    const auto consolePainted = [&] {
        const std::string errors = desktop.Errors();
        for (std::size_t at = errors.find("Flushing"); at != std::string::npos;
             at = errors.find("Flushing", at + 1)) {
            const std::string line = errors.substr(at, errors.find('\n', at) - at);
            if (line.find("QMainWindow(") != std::string::npos &&
                line.find("name=\"Console\"") != std::string::npos)
                return true;
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!consolePainted() && desktop.Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(consolePainted()) << desktop.Errors();
}

}  // namespace
