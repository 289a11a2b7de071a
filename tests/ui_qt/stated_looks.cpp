#include "stated_looks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTabWidget>
#include <cstdio>
#include <vector>

#include "qt_support.h"
#include "ui/group_box.h"
#include "ui/look.h"
#include "ui/page_control.h"
#include "ui/string_grid.h"
#include "ui/qt/placement.h"

namespace {

std::string Utf8(const std::string& text) { return ui::qt::FromCp1251(text).toStdString(); }

std::string Describe(const QRect& rect) {
    return std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + "; " +
           std::to_string(rect.width()) + " x " + std::to_string(rect.height());
}

// Each control with a stated place stands where ui::Arrange puts it among
// its siblings inside `host`.
void ExpectPlaces(const ui::qt::FormWindow& window, QWidget* host,
                  const std::vector<ui::Control*>& siblings) {
    ASSERT_NE(host, nullptr);
    const std::vector<ui::Geometry> places = ui::Arrange(siblings, host->width(), host->height());
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        const ui::Control& control = *siblings[i];
        if (!control.Appearance().geometry) continue;
        QWidget* view = window.View(control);
        ASSERT_NE(view, nullptr) << Utf8(control.Name());
        EXPECT_EQ(view->parentWidget(), host) << Utf8(control.Name());
        const ui::Geometry& place = places[i];
        const QRect shown = view->geometry();
        // A size of 0 is the natural one, which the renderer measures.
        const QRect stated(place.left, place.top, place.width > 0 ? place.width : shown.width(),
                           place.height > 0 ? place.height : shown.height());
        EXPECT_EQ(Describe(shown), Describe(stated)) << Utf8(control.Name());
    }
}

void ExpectLook(const QWidget& view, const ui::Look& look, const std::string& name) {
    if (look.font) {
        const ui::Font& stated = *look.font;
        const QFontInfo shown(view.font());
        if (!stated.family.empty()) {
            EXPECT_EQ(shown.family(), ui::qt::ScreenFamily(stated.family)) << name;
        }
        if (stated.pixelSize > 0) {
            EXPECT_EQ(shown.pixelSize(), stated.pixelSize) << name;
        }
        EXPECT_EQ(shown.bold(), stated.bold) << name;
        EXPECT_EQ(view.palette().color(QPalette::Active, view.foregroundRole()),
                  ui::qt::ScreenColour(stated.colour))
            << name;
    }
    if (look.background) {
        EXPECT_EQ(view.palette().color(QPalette::Active, QPalette::Window),
                  ui::qt::ScreenColour(*look.background))
            << name;
    }
}

}  // namespace

void ExpectStatedLooks(ui::Form& form) {
    TestApplication();
    ui::qt::FormWindow window(form);
    window.show();
    QCoreApplication::processEvents();
    ExpectStatedLooks(window);
}

void ExpectStatedLooks(ui::qt::FormWindow& window) {
    QCoreApplication::processEvents();
    ui::Form& form = window.Model();
    const std::string name = Utf8(form.Name());

    // The frame and the size.
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), form.Border == ui::BorderStyle::None)
        << name;
    EXPECT_EQ(window.windowType() == Qt::Tool, form.Border == ui::BorderStyle::ToolWindow) << name;
    EXPECT_EQ(flags.testFlag(Qt::WindowStaysOnTopHint), form.StaysOnTop) << name;
    EXPECT_EQ(window.minimumSize() == window.maximumSize(),
              form.Border != ui::BorderStyle::Sizeable)
        << name;
    const QSize stated(form.Width(), form.Height());
    if (form.ClientSized) {
        EXPECT_EQ(window.centralWidget()->size(), stated) << name << ": client area";
    } else {
        EXPECT_EQ(window.frameGeometry().size(), stated) << name << ": window";
    }
    ExpectLook(*window.Client(), form.Appearance(), name);

    ExpectPlaces(window, window.Client(), form.Controls());
    for (ui::Control* control : ui::AllControls(form)) {
        QWidget* view = window.View(*control);
        if (!view) {
            ADD_FAILURE() << "no view of " << Utf8(control->Name());
            continue;
        }
        ExpectLook(*view, control->Appearance(), Utf8(control->Name()));
        if (auto* box = dynamic_cast<ui::GroupBox*>(control)) {
            ExpectPlaces(window, view, box->Controls());
        }
        auto* grid = dynamic_cast<ui::StringGrid*>(control);
        auto* table = qobject_cast<QTableView*>(view);
        if (grid && table) {
            EXPECT_EQ(table->verticalHeader()->defaultSectionSize(), grid->DefaultRowHeight)
                << Utf8(control->Name()) << ": rows";
            // Inside the first title's cell, left of and above its text.
            if (grid->FixedRows > 0 && grid->ColCount() > 0) {
                const QImage header = table->horizontalHeader()->grab().toImage();
                const QColor shown = header.isNull() ? QColor() : header.pixelColor(1, 1);
                EXPECT_EQ(shown, ui::qt::ScreenColour(grid->FixedColour))
                    << Utf8(control->Name()) << ": header";
            }
        }
        auto* pages = dynamic_cast<ui::PageControl*>(control);
        auto* tabs = qobject_cast<QTabWidget*>(view);
        if (!pages || !tabs) continue;
        // Each page in turn, shown, so that it has the page area's size.
        const int active = pages->ActivePage();
        for (std::size_t i = 0; i < pages->Pages().size(); ++i) {
            pages->SetActivePage(static_cast<int>(i));
            QCoreApplication::processEvents();
            ExpectPlaces(window, tabs->widget(static_cast<int>(i)), pages->Pages()[i].controls);
        }
        pages->SetActivePage(active);
        QCoreApplication::processEvents();
    }
}

void SaveScreenshot(QWidget& window, const std::string& name) {
    QCoreApplication::processEvents();
    SaveScreenshot(window.grab().toImage(), name);
}

void SaveScreenshot(const QImage& shot, const std::string& name) {
    const QString folder = TAMR_SCREENSHOTS;
    QDir().mkpath(folder);
    const QString path = folder + "/" + QString::fromStdString(name) + ".png";
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    std::printf("screenshot: %s\n", qPrintable(path));
}
