/*
 * Drives the dictionary window's word editor through its Qt widgets. Words typed into the field
 * and entered with Return land in the Dict grid's model. A selection made in the table view maps
 * back to model rows, and a button click blanks them.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>

#include "dispatch/workbench.h"
#include "qt_support.h"
#include "support/text.h"
#include "ui/qt/desktop.h"

namespace {

// The dictionary window's word editor driven through its widgets.
class WordFormWindowTest : public ::testing::Test {
  protected:
    WordFormWindowTest() {
        TestApplication();
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application, std::vector<ui::Form*>{&w.console, &w.wordForm});
        bench.Start();
        w.wordForm.Show();
    }

    template <class View>
    View& ViewOf(const ui::Control& control) {
        View* view = qobject_cast<View*>(desktop->Window(w.wordForm)->View(control));
        if (!view) throw std::logic_error("no view of " + control.Name());
        return *view;
    }

    Workbench bench;
    Workspace& w = bench.workspace;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

TEST_F(WordFormWindowTest, EnterInTheFieldAddsAWordAndSelectedRowsAreBlanked) {
    TWordForm& form = w.wordForm;
    auto& field = ViewOf<QLineEdit>(form.Word);
    for (const char* word : {"кот", "пёс", "ёж"}) {
        // Return leaves the typed word in the field, so each word is typed into a cleared one.
        field.clear();
        Type(&field, Q(word));
        QTest::keyClick(&field, Qt::Key_Return);
    }
    EXPECT_EQ(field.text(), Q("ёж"));
    ASSERT_EQ(form.Dict.RowCount(), 5);
    EXPECT_EQ(AsUtf8(form.Dict.Cell(0, 2)), AsUtf8("пёс"));
    EXPECT_EQ(form.Dict.Cell(1, 3), "2");

    auto& grid = ViewOf<QTableView>(form.Dict);
    // The view's model takes the grid's rows only once the events are processed.
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.model()->rowCount(), 4);
    grid.selectionModel()->select(
        QItemSelection(grid.model()->index(1, 0), grid.model()->index(2, 1)),
        QItemSelectionModel::ClearAndSelect);
    // View row n shows model row n + 1, so selecting view rows 1 and 2 selects model rows 2 and 3.
    EXPECT_EQ(form.Dict.Selected().top, 2);
    EXPECT_EQ(form.Dict.Selected().bottom, 3);

    QTest::mouseClick(&ViewOf<QPushButton>(form.Button1), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(AsUtf8(form.Dict.Cell(0, 1)), AsUtf8("кот"));
    // Both cells of each selected row are blanked, while row 1 keeps its word.
    for (int row : {2, 3}) EXPECT_EQ(form.Dict.Cell(0, row) + form.Dict.Cell(1, row), "");
    EXPECT_EQ(grid.model()->index(1, 0).data().toString(), "");
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), Q("кот"));
}

}  // namespace
