#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "../sound/sound_files.h"
#include "console/script.h"
#include "text_session.h"

namespace {

constexpr const char* kNotRegular = ": это не обычный файл (папка, канал или устройство)";
// The user "nobody", whom root becomes so that a file's mode bars it.
constexpr uid_t kNobody = 65534;

class FileFailuresTest : public TextSessionTest {};

// A restore or a play whose file cannot be opened prints "что-то не вышло",
// the file (in the command's own first line) and why on the next line.
TEST_F(FileFailuresTest, EachFileThatCannotBeOpenedSaysWhy) {
    // States of one script each, in folders of their own, so that each
    // script file can be taken away on its own.
    Run("create script s0 d");
    for (const char* folder : {"missing", "locked", "folder"}) {
        std::filesystem::create_directory(dir.File(folder));
        Run("serial console " + dir.File(folder) + "/st.con");
    }
    std::filesystem::remove(dir.File("missing/s0.txt"));
    chmod(dir.File("locked/s0.txt").c_str(), 0);
    std::filesystem::remove(dir.File("folder/s0.txt"));
    std::filesystem::create_directory(dir.File("folder/s0.txt"));
    const std::string locked = dir.Write("locked.con", "");
    chmod(locked.c_str(), 0);
    std::filesystem::create_directory(dir.File("folder.con"));
    std::filesystem::create_directory(dir.File("out.wav"));
    Run("create speechlist l");
    Run("create speechfile in speechlist 0 a");
    Run("generate signal sine 0 0 8000 10 1000 0 10000");
    Run("create imagelist i");
    Run("create image in imagelist 0 p");
    const std::string readFailed = "операция чтения провалилась\n";

    const struct {
        const char* name;
        std::string line;
        std::string failure;
        bool barred;        // a file whose mode bars its reader
        std::string audio;  // TAMR_AUDIO while the line runs
    } cases[] = {
        {"a missing state file", "restore console " + dir.File("none.con"),
         dir.File("none.con") + "\nнет такого файла", false, ""},
        {"a state file in a missing folder", "restore console " + dir.File("nodir/x.sta"),
         dir.File("nodir/x.sta") + "\nнет такой папки", false, ""},
        {"a recording in a missing folder", "load speech " + dir.File("nodir/x.wav") + " 0 0",
         readFailed + dir.File("nodir/x.wav") + "\nнет такой папки", false, ""},
        {"a picture in a missing folder", "load image " + dir.File("nodir/x.bmp") + " 0 0",
         readFailed + dir.File("nodir/x.bmp") + "\nнет такой папки", false, ""},
        {"a state file its user may not read", "restore console " + locked,
         locked + "\nнет права на чтение", true, ""},
        {"a folder as the state file", "restore console " + dir.File("folder.con"),
         dir.File("folder.con") + "\n" + dir.File("folder.con") + kNotRegular, false, ""},
        {"a state whose script file is missing", "restore console " + dir.File("missing/st.con"),
         "unable to open " + dir.File("missing/s0.txt") + "\nнет такого файла", false, ""},
        {"a state whose script file its user may not read",
         "restore console " + dir.File("locked/st.con"),
         "unable to open " + dir.File("locked/s0.txt") + "\nнет права на чтение", true, ""},
        {"a state whose script file is a folder", "restore console " + dir.File("folder/st.con"),
         "unable to open " + dir.File("folder/s0.txt") + "\n" + dir.File("folder/s0.txt") +
             kNotRegular,
         false, ""},
        {"a play into a file that is a folder", "play speechfile 0 0",
         "не получается открыть устройство вывода звука по умолчанию\nна месте файла папка", false,
         "file:out=" + dir.File("out.wav") + ",pace=instant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ScopedAudio> audio;
        if (!c.audio.empty()) audio.emplace(c.audio);
        // Root passes every mode: it reads as nobody meanwhile.
        const bool asNobody = c.barred && geteuid() == 0;
        if (asNobody && seteuid(kNobody) != 0) {
            ADD_FAILURE() << "cannot become nobody to be barred by a file's mode";
            continue;
        }
        const std::string failure = Fail(c.line);
        if (asNobody) {
            ASSERT_EQ(seteuid(0), 0);
        }
        EXPECT_EQ(failure, AsUtf8(c.failure));
    }
    // A restore that fails changes nothing: the script is still the one made.
    ASSERT_EQ(w().scripts.size(), 1u);
    EXPECT_EQ(w().scripts[0]->Name, "s0");
}

}  // namespace
