// The renderer's places, faces, colours and frames, checked with the
// harness that the forms' own tests use, and the harness checked in turn.

#include "ui/qt/placement.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>

#include "qt_support.h"
#include "stated_looks.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/group_box.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/memo.h"
#include "ui/menu.h"
#include "ui/page_control.h"
#include "ui/qt/form_window.h"

namespace {

const ui::Font kArial{"Arial", 13, true, ui::Charset::Russian};
const ui::Font kCourier{"Courier New", 13, true, ui::Charset::Russian, ui::Colour{0, 0, 128}};

const ui::StatedLook kLooks[] = {
    {"Head", ui::Along(ui::Align::Top, 0, 40)},
    {"Title", ui::At(8, 48).With(kArial)},
    {"Box", ui::At(250, 44, 140, 70).On(ui::kSilver)},
    {"Ok", ui::At(8, 20, 75, 25)},
    {"Pages", ui::Along(ui::Align::Bottom, 0, 180)},
    {"Notes", ui::At(4, 4, 200, 100).With(kCourier)},
    {"Status", ui::Along(ui::Align::Bottom, 0, 21)},
    {"Words", ui::Along(ui::Align::Client).On(ui::kOlive)},
};

// Every sort of parent: the form's own controls along its edges and at
// places, a group box, and a page control whose pages place theirs.
class PlacedForm : public ui::Form {
  public:
    explicit PlacedForm(ui::BorderStyle border = ui::BorderStyle::Sizeable)
        : ui::Form("PlacedForm", "Размещение", 10, 20, 400, 300) {
        Menu.Add(File);
        SetMenu(Menu);
        Pages.AddPage("Sheet1", "Первая", {&Notes, &Status});
        Pages.AddPage("Sheet2", "Вторая", {&Words});
        AddControls({&Head, &Title, &Box, &Pages});
        Border = border;
        ClientSized = true;
        ui::ApplyLooks(*this, kLooks);
    }
    ui::MainMenu Menu{"Menu"};
    ui::MenuItem File{"MFile", "Файл"};
    ui::Memo Head{"Head"};
    ui::Label Title{"Title"};
    ui::Button Ok{"Ok", "Готово"};
    ui::GroupBox Box{"Box", "Выбор", {&Ok}};
    ui::Memo Notes{"Notes"};
    ui::Edit Status{"Status"};
    ui::ListBox Words{"Words"};
    ui::PageControl Pages{"Pages"};
};

// A form whose controls state no place.
class UnplacedForm : public ui::Form {
  public:
    UnplacedForm() : ui::Form("UnplacedForm", "Без мест", 0, 0, 300, 200) { AddControls({&Text}); }
    ui::Memo Text{"Text"};
};

class PlacementTest : public ::testing::Test {
  protected:
    PlacementTest() { TestApplication(); }

    template <class View = QWidget>
    static View& ViewOf(const ui::qt::FormWindow& window, const ui::Control& control) {
        View* view = qobject_cast<View*>(window.View(control));
        if (!view) throw std::logic_error("no view of " + control.Name());
        return *view;
    }
};

TEST_F(PlacementTest, ControlsStandAtTheirPlacesInEveryParent) {
    PlacedForm form;
    ui::qt::FormWindow window(form);
    window.show();
    ExpectStatedLooks(window);

    // The client area is the stated one, below the menu bar.
    EXPECT_EQ(window.Client()->size(), QSize(400, 300));
    EXPECT_EQ(window.Client()->mapTo(&window, QPoint(0, 0)).y(), window.menuWidget()->height());
    EXPECT_EQ(ViewOf(window, form.Head).geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(ViewOf(window, form.Pages).geometry(), QRect(0, 120, 400, 180));
    EXPECT_EQ(ViewOf(window, form.Ok).geometry(), QRect(8, 20, 75, 25));
    EXPECT_EQ(ViewOf(window, form.Ok).parentWidget(), &ViewOf(window, form.Box));
    // The autosized label is as wide as its text.
    form.Title.SetCaption("Заголовок формы");
    QCoreApplication::processEvents();
    auto& title = ViewOf<QLabel>(window, form.Title);
    EXPECT_EQ(title.pos(), QPoint(8, 48));
    EXPECT_EQ(title.width(), title.sizeHint().width());
    EXPECT_GT(title.width(), QFontMetrics(title.font()).horizontalAdvance(Q("Заголовок")));
    // The page that fills with its list.
    form.Pages.SetActivePage(1);
    QCoreApplication::processEvents();
    auto& pages = ViewOf<QTabWidget>(window, form.Pages);
    EXPECT_EQ(ViewOf(window, form.Words).geometry(), pages.currentWidget()->rect());
    EXPECT_GT(pages.currentWidget()->height(), 100);
    // No scroll area: the controls are cut at the window's edges.
    EXPECT_EQ(window.centralWidget(), window.Client());
}

TEST_F(PlacementTest, AlignedControlsFollowTheWindowsSize) {
    PlacedForm form;
    ui::qt::FormWindow window(form);
    window.show();
    window.resize(window.width() + 100, window.height() + 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(ViewOf(window, form.Head).geometry(), QRect(0, 0, 500, 40));
    EXPECT_EQ(ViewOf(window, form.Pages).geometry(), QRect(0, 180, 500, 180));
    EXPECT_EQ(ViewOf(window, form.Box).geometry(), QRect(250, 44, 140, 70));
}

// The harness, on a window the test puts out of place.
ui::qt::FormWindow* gChecked = nullptr;

TEST_F(PlacementTest, TheCheckFailsOnOnePixelOfPlaceOrSize) {
    PlacedForm form;
    ui::qt::FormWindow window(form);
    window.show();
    gChecked = &window;
    ExpectStatedLooks(*gChecked);
    // Each fault alone: the renderer puts a view back at its place when its
    // parent is arranged again, so each check starts from a fresh window.
    QWidget& ok = ViewOf(window, form.Ok);
    ok.setGeometry(9, 20, 75, 25);
    EXPECT_NONFATAL_FAILURE(ExpectStatedLooks(*gChecked), "Ok");
    ok.setGeometry(8, 20, 75, 24);
    EXPECT_NONFATAL_FAILURE(ExpectStatedLooks(*gChecked), "Ok");
    ok.setGeometry(8, 20, 75, 25);
    // A control on a page that is not shown.
    ViewOf(window, form.Notes).setGeometry(4, 4, 201, 100);
    form.Pages.SetActivePage(1);
    EXPECT_NONFATAL_FAILURE(ExpectStatedLooks(*gChecked), "Notes");
    ViewOf(window, form.Notes).setGeometry(4, 4, 200, 100);
    // The wrong face, and the wrong weight.
    QWidget& title = ViewOf(window, form.Title);
    const QFont stated = title.font();
    QFont other = stated;
    other.setFamilies({"Liberation Serif"});
    title.setFont(other);
    EXPECT_NONFATAL_FAILURE(ExpectStatedLooks(*gChecked), "Title");
    other = stated;
    other.setBold(false);
    title.setFont(other);
    EXPECT_NONFATAL_FAILURE(ExpectStatedLooks(*gChecked), "Title");
    title.setFont(stated);
    // The client area a pixel short.
    window.resize(window.width(), window.height() - 1);
    EXPECT_NONFATAL_FAILURE(ExpectStatedLooks(*gChecked), "client area");
    gChecked = nullptr;
}

// Each stated family is drawn with a face that is installed (scripts/setup.sh)
// at the stated pixel size and weight; Fixedsys with a fixed-pitch face that
// has Cyrillic letters.
TEST_F(PlacementTest, StatedFamiliesAreDrawnWithInstalledFaces) {
    const struct {
        const char* stated;
        const char* face;
    } rows[] = {
        {"Courier New", "Liberation Mono"},   {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"Garamond", "Liberation Serif"},     {"Fixedsys", "DejaVu Sans Mono"},
    };
    for (const auto& row : rows) {
        for (const bool bold : {false, true}) {
            const QFont font = ui::qt::ScreenFont({row.stated, 11, bold, ui::Charset::Russian});
            const QFontInfo shown(font);
            EXPECT_EQ(shown.family(), row.face) << row.stated;
            EXPECT_EQ(shown.pixelSize(), 11) << row.stated;
            EXPECT_EQ(shown.bold(), bold) << row.stated;
            EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'Ж')) << row.stated;
        }
    }
    const QFont fixedsys = ui::qt::ScreenFont({"Fixedsys", 13, false, ui::Charset::Russian});
    EXPECT_TRUE(QFontInfo(fixedsys).fixedPitch());
    EXPECT_EQ(QFontMetrics(fixedsys).horizontalAdvance(Q("Ж")),
              QFontMetrics(fixedsys).horizontalAdvance("i"));
}

// A control that states no font takes its form's, even a memo, which
// otherwise shows a fixed-pitch face of its own.
TEST_F(PlacementTest, AControlWithoutItsOwnFontTakesTheFormsFont) {
    PlacedForm form;
    ui::Look formLook;
    formLook.font = ui::Font{"MS Sans Serif", 11, false, ui::Charset::Russian};
    form.SetAppearance(formLook);
    ui::qt::FormWindow stated(form);
    stated.show();
    ExpectStatedLooks(stated);
    EXPECT_EQ(QFontInfo(ViewOf(stated, form.Head).font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(ViewOf(stated, form.Head).font()).pixelSize(), 11);
    EXPECT_EQ(QFontInfo(ViewOf(stated, form.Ok).font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(ViewOf(stated, form.Notes).font()).family(), "Liberation Mono");

    // Without a font of the form's, the memo keeps its own.
    UnplacedForm plain;
    ui::qt::FormWindow unstated(plain);
    EXPECT_EQ(ViewOf(unstated, plain.Text).font().family(),
              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

TEST_F(PlacementTest, TheFrameFollowsTheBorderStyle) {
    for (const ui::BorderStyle border :
         {ui::BorderStyle::Sizeable, ui::BorderStyle::Single, ui::BorderStyle::Dialog,
          ui::BorderStyle::ToolWindow, ui::BorderStyle::None}) {
        SCOPED_TRACE(static_cast<int>(border));
        PlacedForm form(border);
        ui::qt::FormWindow window(form);
        window.show();
        ExpectStatedLooks(window);
        const Qt::WindowFlags flags = window.windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), border == ui::BorderStyle::None);
        EXPECT_EQ(window.windowType(),
                  border == ui::BorderStyle::ToolWindow ? Qt::Tool : Qt::Window);
        // Dialogs and tool windows offer only the close button.
        const bool closeOnly = border == ui::BorderStyle::Dialog ||
                               border == ui::BorderStyle::ToolWindow;
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint) ||
                      !flags.testFlag(Qt::CustomizeWindowHint),
                  !closeOnly);
        EXPECT_EQ(window.minimumSize() == window.maximumSize(),
                  border != ui::BorderStyle::Sizeable);
    }
}

// A form that states no places keeps the layout by kind, in a scroll area;
// a form that states them scrolls only where it says so.
TEST_F(PlacementTest, OnlyUnplacedAndScrollableFormsScroll) {
    UnplacedForm plain;
    ui::qt::FormWindow unplaced(plain);
    EXPECT_NE(qobject_cast<QScrollArea*>(unplaced.centralWidget()), nullptr);
    EXPECT_NE(unplaced.Client()->layout(), nullptr);

    PlacedForm form;
    form.Scrollable = true;
    ui::qt::FormWindow scrolled(form);
    auto* scroll = qobject_cast<QScrollArea*>(scrolled.centralWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), scrolled.Client());
    EXPECT_EQ(scrolled.Client()->layout(), nullptr);
}

}  // namespace
