// The program as a user starts it: which libraries a run loads, the
// windows where a display is, and the sound left when it ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sound/sound_files.h"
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

// A play on the system's default device, where PortAudio probes the sound
// servers (JACK among them) whether or not any runs, prints nothing on
// standard error: the command itself says whether it played.
TEST(TamrConsoleProgram, APlayOnTheSystemDevicePrintsNothingOnStandardError) {
    if (std::getenv("TAMR_AUDIO") != nullptr) GTEST_SKIP() << "TAMR_AUDIO chooses the devices";
    TempDir dir;
    const std::string wav = std::string(TAMR_TEST_DATA) + "/speech/speech16.wav";
    std::ofstream(dir / "play.in") << "create speechlist l\n"
                                      "create speechfile in speechlist 0 a\n"
                                      "load speech " + wav + " 0 0\n"
                                      "convert speech 0 0 1 2\n"
                                      "play speechfile 0 0\n"
                                      "exit\n";
    Program play(dir, {"--terminal"}, {}, dir / "play.in");
    ASSERT_EQ(play.Wait(), 0);
    EXPECT_NE(play.Output().find(AsUtf8(">play speechfile 0 0\nпараметры корректны.\n")),
              std::string::npos)
        << play.Output();
    EXPECT_EQ(play.Errors(), "");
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

// The samples of the 22050 Hz 16-bit mono WAV at `path`, when its header
// is whole and its sizes agree with the file's.
::testing::AssertionResult ReadPlayedWav(const std::string& path,
                                         std::vector<std::int16_t>& samples) {
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    const auto at32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    if (bytes.size() < 44) return ::testing::AssertionFailure() << bytes.size() << " bytes";
    const std::uint8_t format[] = {16, 0, 0,    0,    1, 0, 1, 0, 0x22, 0x56,
                                   0,  0, 0x44, 0xAC, 0, 0, 2, 0, 16,   0};
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0 ||
        std::memcmp(bytes.data() + 16, format, sizeof format) != 0 ||
        std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return ::testing::AssertionFailure() << "not a 22050 Hz 16-bit mono header";
    if (at32(4) != bytes.size() - 8 || at32(40) != bytes.size() - 44)
        return ::testing::AssertionFailure() << "RIFF size " << at32(4) << ", data size "
                                             << at32(40) << " in a file of " << bytes.size();
    samples.assign((bytes.size() - 44) / 2, 0);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, 2 * samples.size());
    return ::testing::AssertionSuccess();
}

std::vector<std::int16_t> WavSamples(const TempDir& dir, const std::string& wav) {
    const std::vector<std::uint8_t> pcm = SoxPcm(dir, wav);
    std::vector<std::int16_t> samples(pcm.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), pcm.data(), 2 * samples.size());
    return samples;
}

// Ten sessions at once, each in a folder of its own, playing through the
// file output into "out.wav" there with the `pace` given; each ends when
// its input does, after the lines of `session` (the path of a WAV given as
// "{wav}"). The folders, once every session has ended with status 0.
std::array<std::unique_ptr<TempDir>, 10> RunTenSessions(const std::string& pace,
                                                        const std::string& wav,
                                                        std::string session) {
    session.replace(session.find("{wav}"), 5, wav);
    std::array<std::unique_ptr<TempDir>, 10> dirs;
    std::vector<std::unique_ptr<Program>> programs;
    for (auto& dir : dirs) {
        dir = std::make_unique<TempDir>();
        std::ofstream(*dir / "session.in") << session;
        programs.push_back(std::make_unique<Program>(
            *dir, std::vector<std::string>{"--terminal"},
            std::vector<std::string>{"TAMR_AUDIO=file:out=" + *dir / "out.wav" + ",pace=" + pace},
            *dir / "session.in"));
    }
    for (auto& program : programs) EXPECT_EQ(program->Wait(), 0) << program->Errors();
    return dirs;
}

// A signal still sounding at "exit" (5 s long, against exit's one second)
// leaves a WAV of what had played by then: its beginning, a second of it
// less what the start of the sound took.
TEST(TamrConsoleProgram, ExitKeepsWhatHasPlayedInRealTime) {
    TempDir source;
    const std::string wav = NoiseWav(source, "in.wav", 5.0);
    const std::vector<std::int16_t> signal = WavSamples(source, wav);
    ASSERT_EQ(signal.size(), 5u * 22050);
    const auto dirs = RunTenSessions("realtime", wav,
                                     "create speechlist l\n"
                                     "create speechfile in speechlist 0 a\n"
                                     "load speech {wav} 0 0\n"
                                     "convert speech 0 0 1 2\n"
                                     "play speechfile 0 0\n"
                                     "exit\n");
    for (const auto& dir : dirs) {
        std::vector<std::int16_t> played;
        ASSERT_TRUE(ReadPlayedWav(*dir / "out.wav", played));
        EXPECT_GE(played.size(), 22050u / 2);
        ASSERT_LT(played.size(), signal.size());
        EXPECT_TRUE(std::equal(played.begin(), played.end(), signal.begin()));
        EXPECT_EQ(Soxi("-s", *dir / "out.wav"), std::to_string(played.size()));
    }
}

// At instant pace a play command that is the last line of the input has
// played all of its samples when the program ends.
TEST(TamrConsoleProgram, TheEndOfInputKeepsEverySampleQueued) {
    const std::string wav = std::string(TAMR_TEST_DATA) + "/speech/speech16.wav";
    TempDir source;
    const std::vector<std::int16_t> signal = WavSamples(source, wav);
    ASSERT_FALSE(signal.empty());
    // Differences of order 0 are the samples themselves.
    const auto dirs = RunTenSessions("instant", wav,
                                     "create speechlist l\n"
                                     "create speechfile in speechlist 0 a\n"
                                     "load speech {wav} 0 0\n"
                                     "convert speech 0 0 1 2\n"
                                     "create diff in speechfile 0 0 d\n"
                                     "diff speech 0 0 0 0\n"
                                     "play diffs 0 0 0\n");
    for (const auto& dir : dirs) {
        std::vector<std::int16_t> played;
        ASSERT_TRUE(ReadPlayedWav(*dir / "out.wav", played));
        EXPECT_EQ(played, signal);
    }
}

}  // namespace
