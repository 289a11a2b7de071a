// The console program itself on a real X server with a window manager,
// closed by the window manager as a user's click on the close box is: it
// ends soon, also during a batch, which it leaves unfinished. Skipped with a
// message where the X server, the window manager or the tools are missing.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "speech/temp_dir.h"
#include "x11_session.h"

namespace {

// The names of the files opened in a folder, in the order the kernel saw
// the opens, gathered while the object lives.
class OpenedFiles {
  public:
    explicit OpenedFiles(const std::string& folder)
        : fd_(inotify_init1(IN_NONBLOCK)),
          watch_(inotify_add_watch(fd_, folder.c_str(), IN_OPEN)),
          reader_([this] { Read(); }) {}
    ~OpenedFiles() {
        done_ = true;
        reader_.join();
        ::close(fd_);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
    std::vector<std::string> Names() {
        const std::lock_guard lock(mutex_);
        return names_;
    }
    std::set<std::string> Distinct() {
        const std::vector<std::string> names = Names();
        return {names.begin(), names.end()};
    }

  private:
    void Read() {
        alignas(inotify_event) char buffer[64 * 1024];
        while (!done_) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 20) != 1) continue;
            const ssize_t size = ::read(fd_, buffer, sizeof buffer);
            const std::lock_guard lock(mutex_);
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) names_.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int fd_;
    int watch_;
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::vector<std::string> names_;
    std::thread reader_;
};

// Waits up to `ms` for `ready`, checking every 50 ms.
template <class Ready>
bool WaitFor(Ready ready, int ms = kComesWithinMs) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class X11CloseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!X11Session::Get().Missing().empty()) GTEST_SKIP() << X11Session::Get().Missing();
    }

    // Starts the program with its windows on the session's display (its
    // input is no pipe, or it would read commands from it) and answers the
    // console window's id, empty when it did not show. `settings` are added
    // to its environment.
    std::string Start(const QProcessEnvironment& settings) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(settings);
        program.setProcessEnvironment(environment);
        program.setStandardInputFile(QProcess::nullDevice());
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QString::fromStdString(logs / "errors.txt"));
        program.start(TAMR_CONSOLE, {});
        std::string console;
        WaitFor([&] {
            console = Output("xdotool", {"search", "--onlyvisible", "--name", "^Console$"});
            return !console.empty() || program.state() == QProcess::NotRunning;
        });
        return console.substr(0, console.find('\n'));
    }

    // Types a line into the console and presses Enter.
    static void Type(const std::string& console, const std::string& line) {
        Output("xdotool", {"windowactivate", "--sync", QString::fromStdString(console)});
        Output("xdotool", {"type", "--delay", "5", QString::fromStdString(line)});
        Output("xdotool", {"key", "Return"});
    }

    // Closes the console through the window manager, as its close box does.
    static void Close(const std::string& console) {
        Output("wmctrl", {"-i", "-c", QString::fromStdString(console)});
    }

    // What the program wrote on its standard error.
    std::string Errors() const {
        std::ifstream in(logs / "errors.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir logs;
    QProcess program;
};

// The close during a batch that loads 1000 files, one command pair per file,
// each file's open made 20 ms slow (support/file_faults.cpp), so that the
// whole list takes 20 s at the least, whatever the build and the machine. The
// close reaches the batch late (the window manager forwards it, the program
// reads it at its next pump), and the files opened meanwhile are no fault;
// but the batch stops within 2 s of its paced opens, does not run on through
// the list, and the program ends. The bound is counted in opens rather than
// read off the clock: on a machine several times over-busy, the end of a
// sanitizer build (its libraries unloading, the X connection closing) alone
// took 3 s. The leak checker of the sanitizer build is left out: its pass
// over the heap at the end is not the program's time (the next test checks
// it).
TEST_F(X11CloseTest, ClosingDuringABatchEndsTheProgramSoonWithTheListUnfinished) {
    constexpr std::size_t kFiles = 1000;
    constexpr int kOpenMs = 20;
    TempDir folder;
    for (std::size_t i = 0; i < kFiles; ++i) {
        std::filesystem::copy_file(
            std::string(TAMR_TEST_DATA) + "/speech/speech16.wav",
            folder / std::string("f").append(std::to_string(i)).append(".wav"));
    }
    OpenedFiles opened(folder.Path());
    ASSERT_TRUE(opened.Watching());
    QProcessEnvironment settings;
    // The sanitizer's runtime need not come first when a library is
    // preloaded before it.
    const QString asan = QProcessEnvironment::systemEnvironment().value("ASAN_OPTIONS");
    settings.insert("ASAN_OPTIONS",
                    asan + (asan.isEmpty() ? "" : ":") + "detect_leaks=0:verify_asan_link_order=0");
    settings.insert("LD_PRELOAD", TAMR_FILE_FAULTS);
    settings.insert("TAMR_SLOW_OPEN_FOLDER", QString::fromStdString(folder.Path()));
    settings.insert("TAMR_SLOW_OPEN_MS", QString::number(kOpenMs));

    const std::string console = Start(settings);
    ASSERT_FALSE(console.empty()) << Errors();
    Type(console, "create speechlist l");
    Type(console, "multiload speech " + folder.Path() + " *.wav 0");
    QElapsedTimer sinceBatch;
    sinceBatch.start();
    // Well inside the batch.
    ASSERT_TRUE(WaitFor([&] { return opened.Distinct().size() >= 20; }, 2 * kComesWithinMs));
    // The opens wait as they should: the list cannot end within the bound.
    ASSERT_GE(sinceBatch.elapsed(), 20 * kOpenMs);

    Close(console);
    // Where the close stands among the opens: the marker's own open.
    const std::string marker = "close.mark";
    std::ofstream(folder / marker).put('x');
    QElapsedTimer sinceClose;
    sinceClose.start();
    // Ends it must; how soon is counted in opens below.
    ASSERT_TRUE(program.waitForFinished(kComesWithinMs)) << "still running after the close";
    const qint64 ended = sinceClose.elapsed();

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << Errors();
    ASSERT_TRUE(WaitFor([&] { return opened.Distinct().count(marker) > 0; }));
    const std::vector<std::string> names = opened.Names();
    const auto closeAt = std::find(names.begin(), names.end(), marker);
    const std::set<std::string> after(closeAt + 1, names.end());
    std::set<std::string> files(names.begin(), names.end());
    files.erase(marker);
    EXPECT_LT(after.size(), std::size_t{2000 / kOpenMs})
        << after.size() << " files opened after the close, ended " << ended << " ms after it";
    EXPECT_LT(files.size(), kFiles) << after.size() << " files opened after the close";
}

// An idle console closed by the window manager ends with status 0, with the
// leak checker of the sanitizer build as the environment has it: what the
// windows' libraries keep allocated is no leak of the program's.
TEST_F(X11CloseTest, AClosedConsoleEndsWithStatusZero) {
    const std::string console = Start({});
    ASSERT_FALSE(console.empty()) << Errors();
    Close(console);
    ASSERT_TRUE(program.waitForFinished(kComesWithinMs));
    const std::string errors = Errors();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors;
    EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
}

}  // namespace
