// Grids whose cells the user edits in place: the attach editor's words and
// borders, and the dictionary window's word list. An edit reaches the model
// before a command reads it.

#include <gtest/gtest.h>

#include <QTableView>
#include <memory>

#include "dispatch/workbench.h"
#include "qt_support.h"
#include "stated_looks.h"
#include "speech/voice_file_data.h"
#include "support/text.h"
#include "ui/qt/desktop.h"

namespace {

class EditableGridTest : public ::testing::Test {
  protected:
    EditableGridTest() {
        TestApplication();
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application, std::vector<ui::Form*>{&w.console, &w.wordForm, w.voiceFileData.get()});
        bench.Start();
    }

    QTableView& GridView(const ui::Form& form, const ui::StringGrid& grid) {
        auto* view = qobject_cast<QTableView*>(desktop->Window(form)->View(grid));
        if (!view) throw std::logic_error("no view of " + grid.Name());
        return *view;
    }

    // Moves to the cell and types the text into it, then Enter.
    static void EditCell(QTableView& view, int row, int column, const QString& text,
                         bool enter = true) {
        const QModelIndex cell = view.model()->index(row, column);
        view.setCurrentIndex(cell);
        view.edit(cell);
        QWidget* editor = view.indexWidget(cell);
        ASSERT_NE(editor, nullptr);
        Type(editor, text);
        if (enter) QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    Workbench bench;
    Workspace& w = bench.workspace;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

TEST_F(EditableGridTest, TheAttachEditorsCellsAreEditedInPlace) {
    TVoiceFileData& form = *w.voiceFileData;
    form.Show();
    QTableView& view = GridView(form, form.Words);
    // Every row shows, the titles too, and the titles are an ordinary row.
    ASSERT_EQ(view.model()->rowCount(), 2);
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), Q("начало"));

    EditCell(view, 1, 0, Q("да"));
    // Moving into the last row added one below it.
    EXPECT_EQ(form.Words.RowCount(), 3);
    EditCell(view, 1, 1, "12a0");  // the letter is refused in a border column
    EditCell(view, 1, 2, "5400");
    EditCell(view, 0, 0, Q("Слово"));
    EXPECT_EQ(AsUtf8(form.Words.Cell(0, 1)), AsUtf8("да"));
    EXPECT_EQ(form.Words.Cell(1, 1), "120");
    EXPECT_EQ(form.Words.Cell(2, 1), "5400");
    EXPECT_EQ(AsUtf8(form.Words.Cell(0, 0)), AsUtf8("Слово"));

    // The attach editor being edited.
    EditCell(view, 2, 0, Q("нет"), false);
    const QImage shot = desktop->Window(form)->grab().toImage();
    SaveScreenshot(shot, "attach_editor");
    // Moving on to another cell commits what was typed.
    view.setCurrentIndex(view.model()->index(2, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(AsUtf8(form.Words.Cell(0, 2)), AsUtf8("нет"));
    EXPECT_EQ(form.Words.RowCount(), 4);
}

TEST_F(EditableGridTest, TheDictionaryWordsAreEditedInPlaceAndOtherGridsAreNot) {
    TWordForm& form = w.wordForm;
    form.Show();
    form.Word.SetText("кот");
    form.WordAddClick();
    QCoreApplication::processEvents();
    QTableView& dict = GridView(form, form.Dict);
    EditCell(dict, 0, 0, Q("кошка"));
    EXPECT_EQ(AsUtf8(form.Dict.Cell(0, 1)), AsUtf8("кошка"));
    EXPECT_EQ(AsUtf8(form.Dict.Cell(0, 0)), AsUtf8("Слово"));  // the header stays a header

    form.WordSet.SetRowCount(3);
    form.WordSet.SetCell(0, 1, "слово");
    QCoreApplication::processEvents();
    QTableView& words = GridView(form, form.WordSet);
    EXPECT_EQ(words.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(words.model()->flags(words.model()->index(0, 0)) & Qt::ItemIsEditable);
}

}  // namespace
