#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <memory>

#include "console/grid_rows.h"
#include "dispatch/workbench.h"
#include "qt_support.h"
#include "support/text.h"
#include "ui/edit.h"
#include "ui/qt/desktop.h"

namespace {

// The program's own forms rendered by the generic renderer, driven from the
// models and from the widgets.
class FormViewsTest : public ::testing::Test {
  protected:
    FormViewsTest() {
        TestApplication();
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application, std::vector<ui::Form*>{&w.console, &w.fileListForm, &w.textForm,
                                                  &w.progress, &w.helpForm, &w.commands});
        bench.Start();
    }

    template <class View>
    View& ViewOf(const ui::Form& form, const ui::Control& control) {
        View* view = qobject_cast<View*>(desktop->Window(form)->View(control));
        if (!view) throw std::logic_error("no view of " + control.Name());
        return *view;
    }

    Workbench bench;
    Workspace& w = bench.workspace;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

TEST_F(FormViewsTest, PrintedLinesAreAppendedNotRewritten) {
    auto& memo = ViewOf<QPlainTextEdit>(w.console, w.console.Console);
    // A mark on the first block survives appends and is lost when the whole
    // text is set again.
    memo.document()->firstBlock().setUserState(7);
    // The lines printed between two passes of the event loop join the
    // document in one edit, laid out once.
    int edits = 0;
    const auto counting =
        QObject::connect(memo.document(), &QTextDocument::contentsChange, [&] { ++edits; });
    for (int i = 0; i < 2000; ++i) w.commConsole->Print("строка " + std::to_string(i));
    QCoreApplication::processEvents();
    QObject::disconnect(counting);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(memo.document()->blockCount(), static_cast<int>(w.console.Console.LineCount()));
    EXPECT_EQ(memo.document()->lastBlock().text(), Q("строка 1999"));
    EXPECT_EQ(memo.document()->firstBlock().userState(), 7);

    // An edit of the last line right after printing, before the event loop
    // has run, takes the printed lines in first and edits the last of them.
    w.commConsole->Print("строка 2000");
    w.console.Console.SetLastLine(">new");
    EXPECT_EQ(memo.document()->blockCount(), static_cast<int>(w.console.Console.LineCount()));
    EXPECT_EQ(memo.document()->lastBlock().previous().text(), Q("строка 1999"));
    EXPECT_EQ(memo.document()->lastBlock().text(), ">new");
    EXPECT_EQ(memo.document()->firstBlock().userState(), 7);

    w.console.Console.Clear();
    EXPECT_EQ(Shown(memo), std::vector<std::string>{""});
    w.console.Console.SetVisible(false);
    EXPECT_TRUE(memo.isHidden());
}

TEST_F(FormViewsTest, AGridRefillShowsAfterTheEventsAreProcessed) {
    auto& table = ViewOf<QTableView>(w.fileListForm, w.fileListForm.Dicts);
    std::vector<HxGrid_Info> rows;
    for (int i = 0; i < 500; ++i) rows.push_back({{"словарь " + std::to_string(i), "тип", "10"}});
    w.fileListForm.ShowPage(TFileListForm::kDicts);
    RefillGrid(w.fileListForm.Dicts, rows);
    QCoreApplication::processEvents();

    QAbstractItemModel& cells = *table.model();
    ASSERT_EQ(cells.rowCount(), 501);  // the objects and the trailing empty row
    ASSERT_EQ(cells.columnCount(), 4);
    EXPECT_EQ(cells.headerData(0, Qt::Horizontal), Q("Наименование словаря"));
    EXPECT_EQ(cells.headerData(3, Qt::Horizontal), Q("Индекс"));
    EXPECT_EQ(cells.data(cells.index(0, 0)), Q("словарь 0"));
    EXPECT_EQ(cells.data(cells.index(499, 3)), "499");
    EXPECT_EQ(cells.data(cells.index(500, 0)), "");
    EXPECT_EQ(table.columnWidth(1), 384);

    RefillGrid(w.fileListForm.Dicts, {});
    QCoreApplication::processEvents();
    EXPECT_EQ(cells.rowCount(), 1);
}

// A title wider than its column keeps its beginning: titles are written from
// the cell's left edge and cut at its right, on the workspace grey, so a
// wider column shows more of the same title in the same place.
TEST_F(FormViewsTest, GridTitlesBeginAtTheLeftOfTheirGreyCells) {
    w.fileListForm.Show();
    w.fileListForm.ShowPage(TFileListForm::kTexts);
    QCoreApplication::processEvents();
    auto& table = ViewOf<QTableView>(w.fileListForm, w.fileListForm.FileList);
    QHeaderView& header = *table.horizontalHeader();
    const int column = 1;  // "Полезный размер в кБ" over 124 pixels
    const auto cellImage = [&](int width) {
        return header.grab(QRect(header.sectionViewportPosition(column), 0, width, header.height()))
            .toImage();
    };
    const int narrowWidth = header.sectionSize(column);
    ASSERT_EQ(narrowWidth, 124);
    ASSERT_GT(QFontMetrics(header.font()).horizontalAdvance(Q("Полезный размер в кБ")),
              narrowWidth);
    const QImage narrow = cellImage(narrowWidth);
    table.setColumnWidth(column, 400);
    QCoreApplication::processEvents();
    const QImage wide = cellImage(400);

    // The narrow cell is the wide one cut at the right (its edge line aside).
    const QRect kept(0, 0, narrowWidth - 1, header.height());
    EXPECT_EQ(narrow.copy(kept), wide.copy(kept));
    // The first letter stands at the left edge; the wide cell is grey past
    // the end of the title.
    bool inkAtTheLeft = false;
    for (int x = 2; x < 8; ++x)
        for (int y = 2; y < header.height() - 2; ++y)
            inkAtTheLeft = inkAtTheLeft || narrow.pixelColor(x, y).lightness() < 64;
    EXPECT_TRUE(inkAtTheLeft);
    EXPECT_EQ(wide.pixelColor(390, header.height() / 2), QColor(128, 128, 128));
    EXPECT_EQ(narrow.pixelColor(1, 1), QColor(128, 128, 128));
}

TEST_F(FormViewsTest, PagesSwitchBothWays) {
    auto& pages = ViewOf<QTabWidget>(w.fileListForm, w.fileListForm.Pages);
    ASSERT_EQ(pages.count(), 15);
    EXPECT_EQ(pages.currentIndex(), TFileListForm::kForests);
    EXPECT_EQ(pages.tabText(9), Q("АФП"));

    w.fileListForm.ShowPage(TFileListForm::kDicts);
    EXPECT_EQ(pages.currentIndex(), TFileListForm::kDicts);

    desktop->Window(w.fileListForm)->show();
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {},
                      pages.tabBar()->tabRect(TFileListForm::kScripts).center());
    EXPECT_EQ(w.fileListForm.Pages.ActivePage(), TFileListForm::kScripts);
}

TEST_F(FormViewsTest, AProgressReportShowsInTheProgressWindow) {
    ui::qt::FormWindow& window = *desktop->Window(w.progress);
    EXPECT_FALSE(window.isVisible());
    AProgress progress("конвертирование", 2);
    progress.Done = false;
    progress.StageNames = {"чтение", "запись"};
    progress.StageUnits = {"отсчет", "файл"};
    progress.SubStageNames[1] = {"кадр"};
    progress.SubStageUnits[1] = {"окно"};
    progress.Total = 200;
    progress.Current = 37;
    w.progressController->Update(progress);

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ViewOf<QLabel>(w.progress, w.progress.AName).text(), Q("конвертирование"));
    EXPECT_EQ(ViewOf<QLabel>(w.progress, w.progress.AStage).text(), Q("чтение, отсчет 37 из 200"));
    EXPECT_EQ(ViewOf<QProgressBar>(w.progress, w.progress.SProgress).value(), 18);
    EXPECT_FALSE(ViewOf<QLabel>(w.progress, w.progress.AUStage).isEnabled());
    EXPECT_FALSE(ViewOf<QProgressBar>(w.progress, w.progress.USProgress).isEnabled());

    progress.Stage = 1;
    progress.SubTotal = 10;
    progress.SubCurrent = 3;
    w.progressController->Update(progress);
    EXPECT_EQ(ViewOf<QLabel>(w.progress, w.progress.AUStage).text(), Q("кадр, окно3 из 10"));
    EXPECT_TRUE(ViewOf<QProgressBar>(w.progress, w.progress.USProgress).isEnabled());
    EXPECT_EQ(ViewOf<QProgressBar>(w.progress, w.progress.USProgress).value(), 30);

    QTest::mouseClick(&ViewOf<QPushButton>(w.progress, w.progress.StopB), Qt::LeftButton);
    EXPECT_TRUE(w.progressController->StopRequested);

    progress.Done = true;
    w.progressController->Update(progress);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ViewOf<QLabel>(w.progress, w.progress.AStage).text(), "");
}

// A bar fills the share of its inside that its position gives in the
// highlight colour, the rest in the base colour.
TEST_F(FormViewsTest, AProgressBarFillsTheShareOfItsPosition) {
    auto& bar = ViewOf<QProgressBar>(w.progress, w.progress.SProgress);
    const QRgb done = bar.palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb rest = bar.palette().color(QPalette::Active, QPalette::Base).rgb();
    const int inside = bar.width() - 2;
    const int y = bar.height() / 2;
    for (const int position : {0, 1, 30, 99, 100}) {
        w.progress.SProgress.SetPosition(position);
        const QImage shot = bar.grab().toImage();
        const int filled = inside * position / 100;
        if (filled > 0) {
            EXPECT_EQ(shot.pixel(1, y), done) << position;
            EXPECT_EQ(shot.pixel(filled, y), done) << position;
        }
        if (filled < inside) {
            EXPECT_EQ(shot.pixel(filled + 1, y), rest) << position;
        }
    }
}

TEST_F(FormViewsTest, TheCommandListFillsFromHelp) {
    w.console.EnterLine("help");
    auto& list = ViewOf<QListWidget>(w.commands, w.commands.CList);
    EXPECT_TRUE(desktop->Window(w.commands)->isVisible());
    ASSERT_EQ(list.count(), static_cast<int>(w.commands.CList.Items().size()));
    EXPECT_EQ(list.count(), 132);
    EXPECT_EQ(list.item(0)->text(), Q(w.commands.CList.Items()[0]));
    w.console.EnterLine("help");  // emptied and filled again
    EXPECT_EQ(list.count(), 132);
}

TEST_F(FormViewsTest, UserEditsReachTheModels) {
    // A memo that takes returns: the lines typed, line breaks included.
    auto& codelet = ViewOf<QPlainTextEdit>(w.textForm, w.textForm.CodeletMemo);
    Type(&codelet, Q("шаг 1"));
    QTest::keyClick(&codelet, Qt::Key_Return);
    Type(&codelet, "step 2");
    EXPECT_EQ(AsUtf8(w.textForm.CodeletMemo.Lines()),
              AsUtf8(std::vector<std::string>{"шаг 1", "step 2"}));
    // An edit away from the last line.
    QTextCursor cursor(codelet.document()->firstBlock());
    cursor.insertText("(");
    EXPECT_EQ(AsUtf8(w.textForm.CodeletMemo.Lines()),
              AsUtf8(std::vector<std::string>{"(шаг 1", "step 2"}));

    // A rich edit: lines from the model in their colour, edits back to it.
    auto& script = ViewOf<QTextEdit>(w.textForm, w.textForm.ScriptMemo);
    w.textForm.ScriptMemo.AppendLine("load", 0xFF0000, true);
    w.textForm.ScriptMemo.AppendLine("run");
    EXPECT_EQ(script.document()->firstBlock().text(), "load");
    EXPECT_EQ(script.document()->firstBlock().begin().fragment().charFormat().foreground().color(),
              QColor(0xFF, 0, 0));
    QTextCursor end(script.document());
    end.movePosition(QTextCursor::End);
    script.setTextCursor(end);
    Type(&script, Q(" всё"));
    EXPECT_EQ(AsUtf8(w.textForm.ScriptMemo.Texts()),
              AsUtf8(std::vector<std::string>{"load", "run всё"}));
}

// Kinds that no console form uses yet, on a form of their own.
class FieldsForm : public ui::Form {
  public:
    FieldsForm() : ui::Form("FieldsForm", "Fields", 0, 0, 300, 100) { AddControl(Field); }
    ui::Edit Field{"Field"};
};

TEST(EditView, TextGoesBothWays) {
    TestApplication();
    ui::Application application;
    FieldsForm form;
    ui::qt::Desktop desktop(application, {&form});
    auto& field = *qobject_cast<QLineEdit*>(desktop.Window(form)->View(form.Field));
    form.Field.SetText("диктор");
    EXPECT_EQ(field.text(), Q("диктор"));
    field.end(false);
    Type(&field, Q(" №2"));
    EXPECT_EQ(AsUtf8(form.Field.Text()), AsUtf8("диктор №2"));
    form.Field.SetReadOnly(true);
    EXPECT_TRUE(field.isReadOnly());
}

TEST(QtText, CodePageRoundTrip) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    EXPECT_EQ(ui::qt::ToCp1251(ui::qt::FromCp1251(all)), all);
    EXPECT_EQ(ui::qt::FromCp1251("Ёж№"), QString::fromUtf16(u"Ёж№"));
    // Characters the code page lacks; a surrogate pair is one character.
    EXPECT_EQ(ui::qt::ToCp1251(QString::fromUtf16(u"a\u4E2D\U0001F600b")), "a??b");
}

}  // namespace
