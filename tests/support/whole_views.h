#pragma once

// A form drawn at fixed places shows each of its controls whole: every shown
// view lies inside the window's client area, no two shown views of one
// parent overlap, and a button, a label, a radio button or a group box has
// room for its caption in the face it is drawn with.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/group_box.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_text.h"

namespace whole_views {

inline bool HasCaption(const ui::Control& control) {
    return dynamic_cast<const ui::Button*>(&control) || dynamic_cast<const ui::Label*>(&control) ||
           dynamic_cast<const ui::RadioButton*>(&control) ||
           dynamic_cast<const ui::GroupBox*>(&control);
}

// The size a captioned view needs for its caption. A push button's hint
// holds the style's least width, which a fixed-size button may fall below:
// its caption, its picture and its margins are what has to fit.
inline QSize CaptionSize(const QWidget& view) {
    const auto* button = qobject_cast<const QPushButton*>(&view);
    if (!button) return view.sizeHint();
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    int width = button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin;
    if (!button->icon().isNull()) width += button->iconSize().width() + 4;
    return {width, button->fontMetrics().height()};
}

// Checks the controls shown now (those of the active page, say).
inline void ExpectShownWhole(ui::qt::FormWindow& window) {
    const QWidget& client = *window.Client();
    struct Shown {
        const ui::Control* control;
        const QWidget* view;
    };
    std::vector<Shown> shown;
    for (const ui::Control* control : ui::AllControls(window.Model())) {
        const QWidget* view = window.View(*control);
        if (!view || !view->isVisible() || !control->Appearance().geometry) continue;
        const std::string name = ui::qt::FromCp1251(control->Name()).toStdString();
        const QRect place(view->mapTo(&client, QPoint(0, 0)), view->size());
        EXPECT_TRUE(client.rect().contains(place))
            << name << " at " << place.x() << ", " << place.y() << "; " << place.width() << " x "
            << place.height() << " outside the client area";
        if (HasCaption(*control)) {
            const QSize needed = CaptionSize(*view);
            EXPECT_GE(view->width(), needed.width()) << name << ": caption cut";
            EXPECT_GE(view->height(), needed.height()) << name << ": caption cut";
        }
        for (const Shown& other : shown) {
            if (other.view->parentWidget() == view->parentWidget()) {
                EXPECT_FALSE(other.view->geometry().intersects(view->geometry()))
                    << name << " overlaps "
                    << ui::qt::FromCp1251(other.control->Name()).toStdString();
            }
        }
        shown.push_back({control, view});
    }
}

}  // namespace whole_views
