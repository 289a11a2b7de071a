#include "console/file_menu.h"

#include <new>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "support/scripted_file_dialogs.h"

namespace {

using Lines = std::vector<std::string>;

// The menu's procedures with routines of the test's own, for the entries
// whose families the program does not have yet.
class FileMenuProceduresTest : public ConsoleTest {
  protected:
    FileMenuProceduresTest() {
        workspace.fileDialogs = &dialogs;
        FileMenuRoutines routines;
        routines.restoreWordDict = [this](const std::string& path) {
            loaded.push_back(path);
            if (path == "bad.dic") throw Failure("словарь поврежден");
            if (path == "huge.dic") throw std::bad_alloc();
            console().Print("успешно загружен " + path);
        };
        routines.loadConsoleState = [this](const std::string& path) {
            loaded.push_back(path);
            if (path == "new.sta") throw Failure("версия файла состояния новее программы");
        };
        ConnectFileMenu(workspace, std::move(routines));
    }

    Lines Click(ui::MenuItem& item) {
        Type("");
        item.Click();
        return Printed();
    }

    ScriptedFileDialogs dialogs;
    Lines loaded;
};

TEST_F(FileMenuProceduresTest, ADirectEntryReportsEachFailureAndCountsTheFilesLoaded) {
    TConsole& console = workspace.console;
    dialogs.Answer({"bad.dic", "a.dic", "huge.dic", "b.dic"});
    EXPECT_EQ(Click(console.Dict_Menu_Open),
              AsUtf8(Lines{"словарь поврежден", "успешно загружен a.dic", "std::bad_alloc",
                           "успешно загружен b.dic", "Загружено 2 словарей", ">"}));
    EXPECT_EQ(loaded, (Lines{"bad.dic", "a.dic", "huge.dic", "b.dic"}));
    EXPECT_TRUE(workspace.fileListForm.Visible());
    EXPECT_EQ(dialogs.opened.at(0).name, "OpenDict");
    EXPECT_EQ(memo().CaretPosition().line, memo().LineCount() - 1);
    EXPECT_EQ(memo().CaretPosition().column, 1u);

    // Entries without a routine refuse before any dialog runs.
    EXPECT_EQ(Click(console.MScriptOpen),
              AsUtf8(Lines{"пункт меню \"Скрипт...\" в этой версии еще не реализован", ">"}));
    EXPECT_EQ(dialogs.opened.size(), 1u);
}

TEST_F(FileMenuProceduresTest, TheStateEntryReportsAFailureWithoutAPrompt) {
    TConsole& console = workspace.console;
    dialogs.Answer({"a.sta"});
    EXPECT_EQ(Click(console.MStateOpen), Lines{">"});
    dialogs.Answer({"new.sta"});
    EXPECT_EQ(Click(console.MStateOpen),
              AsUtf8(Lines{"что-то не вышло", "версия файла состояния новее программы"}));
    dialogs.Cancel();
    EXPECT_EQ(Click(console.MStateOpen), Lines{});
    EXPECT_EQ(loaded, (Lines{"a.sta", "new.sta"}));
    EXPECT_FALSE(dialogs.opened.at(0).multiSelect);
    // This entry leaves the objects window alone.
    EXPECT_FALSE(workspace.fileListForm.Visible());
}

}  // namespace
