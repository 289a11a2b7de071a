#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <memory>
#include <set>

#include "console/script.h"
#include "dispatch/workbench.h"
#include "qt_support.h"
#include "stated_looks.h"
#include "support/text.h"
#include "ui/qt/desktop.h"

namespace {

// The script page of the text window in the Qt renderer, with the console
// and the object tree beside it.
class ScriptPageTest : public ::testing::Test {
  protected:
    ScriptPageTest() {
        TestApplication();
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application, std::vector<ui::Form*>{&w.console, &w.helpForm, &w.fileListForm,
                                                  &w.textForm, &w.treeForm});
        bench.Start();
        for (const char* name : {"первый", "второй"}) {
            auto script = MakeOwned<Script>();
            script->Name = name;
            script->Lines = {"description пример", "// замечание", "create textlist книги"};
            w.scripts.push_back(std::move(script));
        }
        w.console.EnterLine("edit script 0");
        Settle();
    }

    template <class View>
    View& ViewOf(const ui::Form& form, const ui::Control& control) {
        View* view = qobject_cast<View*>(desktop->Window(form)->View(control));
        if (!view) throw std::logic_error("no view of " + control.Name());
        return *view;
    }
    QTextEdit& Memo() { return ViewOf<QTextEdit>(w.textForm, w.textForm.ScriptMemo); }
    QTextCharFormat FormatOfLine(int line) {
        return Memo().document()->findBlockByNumber(line).begin().fragment().charFormat();
    }
    std::vector<std::string> ConsoleShows() {
        return AsUtf8(Shown(ViewOf<QPlainTextEdit>(w.console, w.console.Console)));
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    Workbench bench;
    Workspace& w = bench.workspace;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

TEST_F(ScriptPageTest, TheCommentLineIsItalicAndTheOthersUpright) {
    QTextEdit& memo = Memo();
    EXPECT_TRUE(memo.isVisible());
    ASSERT_EQ(memo.document()->blockCount(), 3);
    EXPECT_EQ(memo.document()->findBlockByNumber(1).text(), Q("// замечание"));
    for (int line : {0, 1, 2}) {
        const QTextCharFormat format = FormatOfLine(line);
        EXPECT_EQ(format.fontItalic(), line == 1) << line;
        EXPECT_EQ(format.fontWeight(), QFont::Bold) << line;
        EXPECT_EQ(format.foreground().color(), line == 1 ? QColor(0, 0, 0) : QColor(0x80, 0, 0))
            << line;
    }

    Settle();
    ui::qt::FormWindow& window = *desktop->Window(w.textForm);
    const QImage shot = window.grab().toImage();
    SaveScreenshot(shot, "script_page_lines");
    // The memo was drawn in more than its background colour.
    const QRect area(memo.mapTo(&window, QPoint(0, 0)), memo.size());
    std::set<QRgb> colours;
    for (int y = area.top(); y < area.top() + 80; ++y)
        for (int x = area.left(); x < area.left() + 200; ++x) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 3u);
}

TEST_F(ScriptPageTest, TypedEditsAreRunByTheRunButton) {
    QTextEdit& memo = Memo();
    // The comment becomes an echo line: its marker is selected and typed over.
    QTextCursor cursor(memo.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 2);
    memo.setTextCursor(cursor);
    Type(&memo, "echo");
    // A new line after the last.
    cursor.movePosition(QTextCursor::End);
    memo.setTextCursor(cursor);
    QTest::keyClick(&memo, Qt::Key_Return);
    Type(&memo, "create textlist typed");
    // The model took the edits with the look of each line kept.
    const ui::RichEdit::Line& first = w.textForm.ScriptMemo.Lines().at(0);
    EXPECT_EQ(first.colour, 0x800000u);
    EXPECT_TRUE(first.bold);
    EXPECT_FALSE(first.italic);

    QTest::mouseClick(&ViewOf<QPushButton>(w.textForm, w.textForm.RunScript), Qt::LeftButton);
    Settle();

    const std::vector<std::string> shown = ConsoleShows();
    const std::vector<std::string> expected = AsUtf8(std::vector<std::string>{
        "синтаксис скрипта корректен", "замечание ", ">create textlist книги ",
        "параметры корректны.", "команда выполнена", ">", ">create textlist typed ",
        "параметры корректны.", "команда выполнена", ">",
        "скрипт успешно выполнен! мои поздравления!", ">"});
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_EQ(LinesFrom(shown, shown.size() - expected.size()), expected);
    ASSERT_EQ(w.textLists.size(), 2u);
    EXPECT_EQ(AsUtf8(w.scripts[0]->Lines),
              AsUtf8(std::vector<std::string>{"description пример", "echo замечание",
                                              "create textlist книги", "create textlist typed"}));
}

TEST_F(ScriptPageTest, ATreeClickOnAScriptNodeEditsThatScript) {
    auto& tree = ViewOf<QTreeWidget>(w.treeForm, w.treeForm.OTree);
    const auto found = tree.findItems(Q("[1] второй"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(found.front()).center());
    Settle();

    const std::vector<std::string> shown = ConsoleShows();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(LinesFrom(shown, shown.size() - 4),
              AsUtf8(std::vector<std::string>{">edit script 1", "параметры корректны.",
                                              "команда выполнена", ">"}));
    EXPECT_EQ(w.views.shownScriptIndex, 1);
}

}  // namespace
