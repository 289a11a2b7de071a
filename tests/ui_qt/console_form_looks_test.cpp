// The workbench's own windows as the Qt renderer draws them, against the
// looks their tables state; screenshots of the script page.

#include <gtest/gtest.h>

#include <QPushButton>
#include <vector>

#include "console/script.h"
#include "dispatch/workbench.h"
#include "qt_support.h"
#include "stated_looks.h"
#include "ui/qt/form_window.h"
#include "ui/qt/image_canvas.h"

namespace {

class ConsoleFormLooksTest : public ::testing::Test {
  protected:
    // The buttons' pictures are drawn on the toolkit's canvas, as the
    // desktop has them drawn.
    ConsoleFormLooksTest() {
        TestApplication();
        ui::qt::InstallImageCanvas();
    }

    Workbench bench;
    Workspace& w = bench.workspace;
};

TEST_F(ConsoleFormLooksTest, ConsoleWindow) { ExpectStatedLooks(w.console); }
TEST_F(ConsoleFormLooksTest, HintWindow) { ExpectStatedLooks(w.helpForm); }
TEST_F(ConsoleFormLooksTest, CommandList) { ExpectStatedLooks(w.commands); }
TEST_F(ConsoleFormLooksTest, ObjectsWindow) { ExpectStatedLooks(w.fileListForm); }
TEST_F(ConsoleFormLooksTest, DictionaryWindow) { ExpectStatedLooks(w.wordForm); }
TEST_F(ConsoleFormLooksTest, TextWindow) { ExpectStatedLooks(w.textForm); }
TEST_F(ConsoleFormLooksTest, TreeWindow) { ExpectStatedLooks(w.treeForm); }

// The script and report pages' buttons show pictures, one for each thing
// they do, and say what they do when the pointer rests on them.
TEST_F(ConsoleFormLooksTest, PageButtonsShowPicturesAndTheirPurpose) {
    ui::qt::FormWindow window(w.textForm);
    window.show();
    struct Row {
        const ui::Button* button;
        const char* hint;
    };
    const Row rows[] = {{&w.textForm.RunScript, "Выполнить скрипт"},
                        {&w.textForm.OpenScript, "Открыть скрипт из файла"},
                        {&w.textForm.SaveScript, "Сохранить скрипт в файл"},
                        {&w.textForm.SaveReportBtn, "Сохранить отчет в файл"}};
    std::vector<QImage> pictures;
    for (const Row& row : rows) {
        auto* view = qobject_cast<QPushButton*>(window.View(*row.button));
        ASSERT_NE(view, nullptr) << row.button->Name();
        EXPECT_EQ(view->toolTip(), Q(row.hint)) << row.button->Name();
        EXPECT_TRUE(view->text().isEmpty()) << row.button->Name();
        ASSERT_FALSE(view->icon().isNull()) << row.button->Name();
        pictures.push_back(view->icon().pixmap(view->iconSize()).toImage());
    }
    // Run, open and save differ; both save buttons show the same picture.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_EQ(pictures[2], pictures[3]);
}

TEST_F(ConsoleFormLooksTest, ScriptPageScreenshot) {
    auto script = MakeOwned<Script>();
    script->Name = "пример";
    script->Lines = {"description пример скрипта", "// создание списка текстов",
                     "create textlist книги", "show textlist 0"};
    w.scripts.push_back(std::move(script));
    bench.Start();
    w.console.EnterLine("edit script 0");
    ui::qt::FormWindow window(w.textForm);
    window.show();
    ExpectStatedLooks(window);
    SaveScreenshot(window, "script_page");
}

}  // namespace
