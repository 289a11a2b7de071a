// Every load into an existing speech file that fails leaves it as it was: its
// state text and its stored record are the same before and after. Named
// pipes are refused before a byte is read (the test would hang otherwise).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "speech/speech_file.h"
#include "speech/speech_file_loader.h"
#include "speech_file_snapshot.h"
#include "support/failure_of.h"
#include "support/text.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kData = std::string(TAMR_TEST_DATA) + "/speech/";
const std::string kNotRegular = ": это не обычный файл (папка, канал или устройство)";

Bytes AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

class FailedLoads : public ::testing::Test {
  protected:
    // A speech file holding a recording with its attach file and a
    // processing result.
    FailedLoads() {
        const std::string wav = dir / "kept.wav";
        WriteBytes(wav, FileBytes(kData + "speech16.wav"));
        WriteBytes(dir / "kept.txt",
                   AsBytes("dictor#name d07 endname\r\nwords#list да endlist\r\n"));
        file.name = "kept";
        loader.LoadSpeech(wav, file);
        file.diffs.push_back(std::make_unique<DiffSpeech>());
        file.diffs[0]->values = {1.0f, 2.0f};
        before = SnapshotOf(file, dir);
    }

    // A named pipe in the test's folder.
    std::string Fifo(const std::string& name) {
        const std::string path = dir / name;
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    // The failure of `load` and whether the speech file is as it was.
    void ExpectRefused(const std::string& what, const std::function<void()>& load,
                       const std::string& failure) {
        SCOPED_TRACE(what);
        EXPECT_EQ(FailureText(load), AsUtf8(failure));
        EXPECT_TRUE(SnapshotOf(file, dir) == before);
    }

    TempDir dir;
    SpeechFileLoader loader;
    SpeechFile file;
    SpeechFileSnapshot before;
};

TEST_F(FailedLoads, WavAndAttachRefusalsKeepTheRecording) {
    const std::string badFormat = "параметры формата не соответствует принятым ";
    const std::string readFailed = "операция чтения провалилась";
    Bytes cut = FileBytes(kData + "speech16.wav");
    cut.resize(30);
    WriteBytes(dir / "cut.wav", cut);
    WriteBytes(dir / "text.wav", AsBytes(std::string(60, 'x')));
    // Good recordings whose attach files are refused.
    WriteBytes(dir / "age.wav", FileBytes(kData + "speech16.wav"));
    WriteBytes(dir / "age.txt", AsBytes("dictor_age#value 30\r\n"));
    const std::string fifo = Fifo("pipe.wav");
    struct Case {
        std::string path;
        std::string failure;
    };
    const Case cases[] = {
        {kData + "stereo.wav", badFormat},
        {kData + "float.wav", badFormat},
        {kData + "alaw.wav", badFormat},
        {kData + "mulaw.wav", badFormat},
        {kData + "speech24ext.wav", badFormat},
        {dir / "cut.wav", "Неизвестный формат"},
        {dir / "text.wav", "Неизвестный формат"},
        // A file that cannot be opened is named, then why.
        {dir / "missing.wav", readFailed + "\n" + dir / "missing.wav" + "\nнет такого файла"},
        {dir.Path(), readFailed + "\n" + dir.Path() + "\n" + dir.Path() + kNotRegular},
        {fifo, readFailed + "\n" + fifo + "\n" + fifo + kNotRegular},
        {dir / "age.wav", "неверный формат сопроводительного файла"},
    };
    for (const Case& c : cases) {
        ExpectRefused(
            c.path, [&] { loader.LoadSpeech(c.path, file); }, c.failure);
        // The WAV reader alone keeps the file too.
        if (c.failure == badFormat)
            ExpectRefused(
                c.path, [&] { loader.ReadWav(c.path, file); }, c.failure);
    }
    // An attach file that is a pipe is not read, and is no failure.
    WriteBytes(dir / "piped.wav", FileBytes(kData + "speech16.wav"));
    Fifo("piped.txt");
    EXPECT_EQ(FailureText([&] { loader.LoadSpeech(dir / "piped.wav", file); }), "");
    EXPECT_TRUE(file.loaded);
}

TEST_F(FailedLoads, SampleReaderRefusalsKeepTheRecording) {
    WriteBytes(dir / "short.sb", {1, 0, 2});
    WriteBytes(dir / "bad.txt", AsBytes("0x0001 0xff"));
    const std::string fifo = Fifo("pipe.sb");
    const std::string notFound = "Binarizing: не найден файл";
    struct Case {
        std::string what;
        std::function<void()> load;
        std::string failure;  // the first line
    };
    const Case cases[] = {
        {"buffer shorter than its count",
         [&] { file.DebinarizeBuffer(dir / "short.sb", 8000, 16, 2); }, dir / "short.sb"},
        {"missing buffer", [&] { file.DebinarizeBuffer(dir / "none.sb", 8000, 16, 1); },
         dir / "none.sb"},
        {"buffer in a pipe", [&] { file.DebinarizeBuffer(fifo, 8000, 16, 1); }, fifo},
        {"hex text with a bad token", [&] { file.DebinarizeAsm(dir / "bad.txt"); },
         "Binarizing: непредсказуемые символы "},
        {"missing hex text", [&] { file.DebinarizeAsm(dir / "none.txt"); }, notFound},
        {"hex text in a pipe", [&] { file.DebinarizeAsm(fifo); }, notFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AsUtf8(FirstLine(FailureOf(c.load))), AsUtf8(c.failure));
        EXPECT_TRUE(SnapshotOf(file, dir) == before);
    }
}

}  // namespace
