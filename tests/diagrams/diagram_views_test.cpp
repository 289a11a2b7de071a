// The diagram window rendered by the generic Qt renderer: the views of its
// scroll bars, check boxes, pick-only lists, up-down buttons, radio buttons
// and pictures, kept in step with the models both ways.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest/QTest>

#include "diagram_session.h"
#include "ui/qt/form_window.h"

namespace {

// Made before the window, which needs the application.
struct QtStarted {
    QtStarted() { InstallQtCanvas(); }
};

class DiagramViewsTest : public ::testing::Test, private QtStarted {
  protected:

    template <class View>
    View* ViewOf(const ui::Control& control) {
        auto* view = dynamic_cast<View*>(window.View(control));
        EXPECT_NE(view, nullptr) << control.Name();
        return view;
    }

    TDiaForm form;
    ui::qt::FormWindow window{form};
};

TEST_F(DiagramViewsTest, PickOnlyListsTellOnlyTheUsersChoice) {
    int selects = 0;
    form.DTWDistObj.OnSelect = [&] { ++selects; };
    form.DTWDistObj.SetItems({"ноль", "один"});
    form.DTWDistObj.SetItemIndex(0);
    auto* combo = ViewOf<QComboBox>(form.DTWDistObj);
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), Q("ноль"));
    EXPECT_EQ(selects, 0);

    QTest::keyClick(combo, Qt::Key_Down);  // the user picks the next item
    EXPECT_EQ(form.DTWDistObj.ItemIndex(), 1);
    EXPECT_EQ(selects, 1);
    form.DTWDistObj.Clear();
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(selects, 1);
}

TEST_F(DiagramViewsTest, ScrollBarsCheckBoxesAndRadioButtonsFollowTheModels) {
    auto* bar = ViewOf<QScrollBar>(form.Zoom);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 1000);
    int scrolls = 0;
    form.Zoom.OnScroll = [&] { ++scrolls; };
    form.Zoom.SetPosition(100);  // from code: shown, not told
    form.Zoom.SetPageSize(40);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(bar->pageStep(), 40);
    EXPECT_EQ(scrolls, 0);
    bar->setValue(300);  // as the user's drag does
    EXPECT_EQ(form.Zoom.Position(), 300);
    EXPECT_EQ(scrolls, 1);

    auto* box = ViewOf<QCheckBox>(form.TBox);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), Q("траектория"));
    bool tickAfterClick = true;
    form.TBox.OnClick = [&] { tickAfterClick = form.TBox.Checked(); };
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    EXPECT_FALSE(form.TBox.Checked());
    EXPECT_FALSE(tickAfterClick);
    EXPECT_FALSE(box->isChecked());

    auto* distances = ViewOf<QRadioButton>(form.DTWRefDistOn);
    auto* error = ViewOf<QRadioButton>(form.DTWRefErrOn);
    ASSERT_TRUE(distances && error);
    form.DTWRefDistOn.SetChecked(true);
    EXPECT_TRUE(distances->isChecked());
    QTest::mouseClick(error, Qt::LeftButton, {}, QPoint(5, error->height() / 2));
    EXPECT_TRUE(form.DTWRefErrOn.Checked());
    EXPECT_FALSE(form.DTWRefDistOn.Checked());
    EXPECT_FALSE(distances->isChecked());
}

TEST_F(DiagramViewsTest, ArrowsAndMousePressesReachTheHandlers) {
    QWidget* upDown = window.View(form.UpJ2);
    ASSERT_NE(upDown, nullptr);
    std::vector<ui::UpDown::Arrow> arrows;
    form.UpJ2.OnClick = [&](ui::UpDown::Arrow arrow) { arrows.push_back(arrow); };
    auto* up = upDown->findChild<QToolButton*>("up");
    auto* down = upDown->findChild<QToolButton*>("down");
    ASSERT_TRUE(up && down);
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(arrows, (std::vector{ui::UpDown::Arrow::Up, ui::UpDown::Arrow::Up,
                                   ui::UpDown::Arrow::Down}));
    EXPECT_EQ(form.UpJ2.Position(), 501);

    auto* picture = ViewOf<QLabel>(form.Res);
    ASSERT_NE(picture, nullptr);
    std::vector<std::pair<int, int>> presses;
    form.Res.OnMouseDown = [&](int x, int y) { presses.emplace_back(x, y); };
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(presses, (std::vector<std::pair<int, int>>{{30, 40}}));
}

// The window opens on "Уточнение ДП"; a diagram command's page becomes the
// tab shown.
TEST_F(DiagramViewsTest, ThePagesOfTheWindow) {
    auto* pages = ViewOf<QTabWidget>(form.Diagrams);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 10);
    EXPECT_EQ(pages->tabText(9), Q("Уточнение ДП"));
    EXPECT_EQ(pages->currentIndex(), 9);
    form.GetDiagramPlace(5);
    EXPECT_EQ(pages->currentIndex(), 3);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
