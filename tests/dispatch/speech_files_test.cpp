// Speech files typed into the console keep what the user has: a failed load
// leaves the session as it was, a failed save leaves the earlier file, and a
// path stored in a list file never makes a file appear elsewhere.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console_session.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/speech_file_loader.h"
#include "support/full_folder.h"
#include "support/text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

const std::string kData = std::string(TAMR_TEST_DATA) + "/speech/";

Bytes AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

// A text as the list stream stores it: its int32 length, then its bytes.
Bytes Stored(const std::string& text) {
    Bytes bytes(4 + text.size());
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(text.size() >> (8 * i));
    std::copy(text.begin(), text.end(), bytes.begin() + 4);
    return bytes;
}

class SpeechFilesTest : public ConsoleSessionTest {
  protected:
    // List 0 holding the recording `wav`, loaded with its attach file, with
    // a feature and a spectrum that hold data.
    void LoadRecording(const std::string& wav) {
        Run("create speechlist l");
        Run("create speechfile in speechlist 0 f");
        Run("load speech " + wav + " 0 0");
        Run("create feature in speechfile 0 0 v");
        Run("create spectrum in speechfile 0 0 s");
        SpeechFile& file = *bench.workspace.speechFileLists.at(0)->files.at(0);
        file.features[0]->vectors = {{1.0f, 2.0f}};
        file.features[0]->step = 220;
        file.spectra[0]->amplitudeFrames = {{0.5f}};
    }

    // What a failed command must not change: the number of lists, the state
    // text of speech file 0 of list 0 and the bytes of list 0 saved.
    Lines Session(const TempDir& dir) {
        Lines session = Run("state speechfile of speechlist 0 0");
        session.push_back(std::to_string(bench.workspace.speechFileLists.size()));
        const std::string saved = dir / "session.spl";
        Run("serial speechlist 0 " + saved);
        const Bytes bytes = FileBytes(saved);
        session.emplace_back(bytes.begin(), bytes.end());
        std::filesystem::remove(saved);
        return session;
    }

    // Whether the line failed: "что-то не вышло" and the failure follow it.
    bool Failed(const std::string& line) {
        const Lines printed = Enter(line);
        return std::find(printed.begin(), printed.end(), AsUtf8("что-то не вышло")) !=
               printed.end();
    }
};

TEST_F(SpeechFilesTest, FailedLoadsKeepTheSession) {
    TempDir dir;
    const std::string wav = dir / "rec.wav";
    WriteBytes(wav, FileBytes(kData + "speech16.wav"));
    WriteBytes(dir / "rec.txt", AsBytes("words#list да нет endlist\r\n"));
    LoadRecording(wav);
    const Lines before = Session(dir);

    WriteBytes(dir / "short.sb", {1, 0, 2});
    WriteBytes(dir / "bad.txt", AsBytes("0x0001 0xff"));
    Bytes cut = FileBytes(dir / "rec.wav");
    cut.resize(20);
    WriteBytes(dir / "cut.spl", cut);
    for (const char* pipe : {"pipe.wav", "pipe.sb", "pipe.spl"})
        ASSERT_EQ(mkfifo((dir / pipe).c_str(), 0600), 0);
    const std::string lines[] = {
        "load speech " + kData + "stereo.wav 0 0",
        "load speech " + kData + "mulaw.wav 0 0",
        "load speech " + dir / "pipe.wav" + " 0 0",
        "debinarize speech buf 0 0 " + dir / "short.sb" + " 8000 16 2",
        "debinarize speech buf 0 0 " + dir / "pipe.sb" + " 8000 16 2",
        "debinarize speech asm 0 0 " + dir / "bad.txt",
        "debinarize speech asm 0 0 " + dir / "pipe.sb",
        "restore speechlist " + dir / "cut.spl",
        "restore speechlist " + dir / "pipe.spl",
        "generate signal sawtooth 0 0 8000 10 1",
    };
    for (const std::string& line : lines) {
        EXPECT_TRUE(Failed(line)) << line;
        EXPECT_EQ(Session(dir), before) << line;
    }
}

TEST_F(SpeechFilesTest, ShortDataChunkIsLoadedWithALine) {
    TempDir dir;
    Bytes wav = FileBytes(kData + "speech16.wav");
    wav.resize(wav.size() - 6);
    WriteBytes(dir / "short.wav", wav);
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 f");
    EXPECT_EQ(Run("load speech " + dir / "short.wav" + " 0 0"),
              AsUtf8(Lines{"формат данного файла: WAV PCM",
                           "заголовок обещает 11026 байт данных, прочитано 11020",
                           "файл успешно загружен"}));
}

// Each writer on a full disk: the command fails, the earlier file stays as it
// was and nothing is left beside it.
TEST_F(SpeechFilesTest, FailedSavesKeepTheEarlierFile) {
    FullFolder folder("1m");
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    WriteBytes(folder / "rec.wav", FileBytes(kData + "speech16.wav"));
    LoadRecording(folder / "rec.wav");
    const std::string lines[] = {
        "save speechfile 0 0 " + folder / "copy.wav",
        "save attach simple 0 0",
        "save attach full 0 0 -1",
        "binarize speech buf 0 0 0 100 16",
        "binarize speech asm 0 0 0 100",
        "binarize feature buf 0 0 0",
        "test spectrum 0 0 0 " + folder / "spectrum.txt",
    };
    const std::string targets[] = {"copy.wav", "rec.txt", "rec.wav.sb", "rec.wav.fvp",
                                   "spectrum.txt"};
    for (const std::string& line : lines) Run(line);
    std::vector<Bytes> earlier;
    for (const std::string& target : targets) {
        earlier.push_back(FileBytes(folder / target));
        EXPECT_FALSE(earlier.back().empty()) << target;
    }
    const std::vector<std::string> entries = folder.Entries();

    folder.Fill();
    for (const std::string& line : lines) EXPECT_TRUE(Failed(line)) << line;
    for (std::size_t i = 0; i < std::size(targets); ++i)
        EXPECT_EQ(FileBytes(folder / targets[i]), earlier[i]) << targets[i];
    EXPECT_EQ(folder.Entries(), entries);
}

// A list file made by the program, its recording path then changed to name
// something in another folder: the files named after that path are refused
// and nothing appears there or beside it.
TEST_F(SpeechFilesTest, StoredPathsNamingAnotherFolderAreNotWrittenBeside) {
    TempDir dir;
    const std::string wav = dir / "rec.wav";
    WriteBytes(wav, FileBytes(kData + "speech16.wav"));
    LoadRecording(wav);
    Run("serial speechlist 0 " + dir / "made.spl");
    const Bytes made = FileBytes(dir / "made.spl");
    const Bytes stored = Stored(wav);
    const auto at = std::search(made.begin(), made.end(), stored.begin(), stored.end());
    ASSERT_NE(at, made.end());

    TempDir other;
    ASSERT_EQ(mkfifo((other / "pipe.wav").c_str(), 0600), 0);
    const std::string crafted[] = {other / "rec.wav", other.Path(), other / "pipe.wav"};
    for (const std::string& path : crafted) {
        SCOPED_TRACE(path);
        Bytes bytes(made.begin(), at);
        const Bytes replaced = Stored(path);
        bytes.insert(bytes.end(), replaced.begin(), replaced.end());
        bytes.insert(bytes.end(), at + static_cast<std::ptrdiff_t>(stored.size()), made.end());
        WriteBytes(dir / "crafted.spl", bytes);
        Run("restore speechlist " + dir / "crafted.spl");
        const std::string list = std::to_string(bench.workspace.speechFileLists.size() - 1);
        const std::pair<std::string, std::string> refused[] = {
            {"save attach simple " + list + " 0", AttachPath(path)},
            {"save attach full " + list + " 0 -1", AttachPath(path)},
            {"binarize speech buf " + list + " 0 0 2 16", path + ".sb"},
            {"binarize speech asm " + list + " 0 0 2", path + ".sb"},
            {"binarize feature buf " + list + " 0 0", path + ".fvp"},
        };
        for (const auto& [line, target] : refused)
            EXPECT_EQ(Fail(line), AsUtf8("файл " + target + " не записан: записи " + path +
                                         " нет или это не обычный файл"))
                << line;
        EXPECT_EQ(other.Entries(), std::vector<std::string>{"pipe.wav"});
    }
    for (const char* beside : {".txt", ".sb", ".fvp"})
        EXPECT_FALSE(std::filesystem::exists(other.Path() + beside)) << beside;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"crafted.spl", "made.spl", "rec.wav"}));
}

}  // namespace
