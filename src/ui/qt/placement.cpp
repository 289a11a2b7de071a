#include "ui/qt/placement.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/edit.h"
#include "ui/group_box.h"
#include "ui/label.h"
#include "ui/memo.h"
#include "ui/page_control.h"
#include "ui/progress_bar.h"
#include "ui/qt/control_views.h"
#include "ui/qt/qt_text.h"
#include "ui/rich_edit.h"
#include "ui/scroll_bar.h"
#include "ui/spin_edit.h"
#include "ui/up_down.h"

namespace ui::qt {

QString ScreenFamily(std::string_view stated) {
    static constexpr std::pair<std::string_view, const char*> kFaces[] = {
        {"Courier New", "Liberation Mono"},
        {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Garamond", "Liberation Serif"},
        // A bitmap face of one size on the original desktop; a scalable
        // fixed-pitch face keeps every stated pixel size.
        {"Fixedsys", "DejaVu Sans Mono"},
    };
    for (const auto& [family, face] : kFaces) {
        if (family == stated) return face;
    }
    return FromCp1251(stated);
}

QColor ScreenColour(Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

QFont ScreenFont(const Font& stated) {
    // Only what is stated: the rest comes from the parent.
    QFont font;
    if (!stated.family.empty()) font.setFamilies({ScreenFamily(stated.family)});
    if (stated.pixelSize > 0) font.setPixelSize(stated.pixelSize);
    font.setBold(stated.bold);
    return font;
}

void ShowLook(QWidget& view, const Look& look, bool container) {
    if (!look.font && !look.background) return;
    QPalette palette = view.palette();
    if (look.font) {
        view.setFont(ScreenFont(*look.font));
        // Disabled views keep the desktop's grey.
        const QColor ink = ScreenColour(look.font->colour);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (const QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(group, role, ink);
    }
    if (look.background) {
        const QColor paper = ScreenColour(*look.background);
        palette.setColor(QPalette::Window, paper);
        // A field draws on Base; a container leaves its fields theirs.
        if (!container) palette.setColor(QPalette::Base, paper);
        view.setAutoFillBackground(true);
    }
    view.setPalette(palette);
}

bool HasStatedPlaces(const std::vector<Control*>& controls) {
    return std::any_of(controls.begin(), controls.end(), [](const Control* control) {
        return control->Appearance().geometry.has_value();
    });
}

namespace {

// Keeps the views of a host's controls at their stated places: aligned ones
// follow the host's size, and one of natural size (an autosized label)
// follows its contents. A control without a stated place gets no room.
class Arrangement : public QObject {
  public:
    Arrangement(QWidget& host, std::vector<Control*> controls, std::vector<QWidget*> views)
        : QObject(&host), host_(host), controls_(std::move(controls)), views_(std::move(views)) {
        host.installEventFilter(this);
        Arrange();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A view whose natural size changed asks its host for a new layout.
        if (watched == &host_ &&
            (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            Arrange();
        return false;
    }

  private:
    void Arrange() {
        const std::vector<Geometry> places = ui::Arrange(controls_, host_.width(), host_.height());
        for (std::size_t i = 0; i < views_.size(); ++i) {
            const std::optional<Geometry>& stated = controls_[i]->Appearance().geometry;
            if (!stated) {
                views_[i]->setGeometry(0, 0, 0, 0);
                continue;
            }
            // A size of 0 that the alignment does not set is the natural one.
            const Align align = stated->align;
            const bool naturalWidth =
                stated->width == 0 &&
                (align == Align::None || align == Align::Left || align == Align::Right);
            const bool naturalHeight =
                stated->height == 0 &&
                (align == Align::None || align == Align::Top || align == Align::Bottom);
            const QSize natural = views_[i]->sizeHint();
            const Geometry& place = places[i];
            views_[i]->setGeometry(place.left, place.top,
                                   naturalWidth ? natural.width() : place.width,
                                   naturalHeight ? natural.height() : place.height);
        }
    }

    QWidget& host_;
    std::vector<Control*> controls_;
    std::vector<QWidget*> views_;
};

enum class Placement { Line, Area, Button };

Placement PlacementOf(const Control& control) {
    if (dynamic_cast<const Button*>(&control)) return Placement::Button;
    if (dynamic_cast<const Label*>(&control) || dynamic_cast<const ProgressBar*>(&control) ||
        dynamic_cast<const StatusBar*>(&control) || dynamic_cast<const Edit*>(&control) ||
        dynamic_cast<const ScrollBar*>(&control) || dynamic_cast<const CheckBox*>(&control) ||
        dynamic_cast<const ComboBox*>(&control) || dynamic_cast<const UpDown*>(&control) ||
        dynamic_cast<const SpinEdit*>(&control) || dynamic_cast<const RadioButton*>(&control) ||
        dynamic_cast<const GroupBox*>(&control))
        return Placement::Line;
    return Placement::Area;
}

bool IsTextArea(const Control& control) {
    return dynamic_cast<const Memo*>(&control) || dynamic_cast<const RichEdit*>(&control);
}

void LayOutByKind(QWidget& host, const std::vector<Control*>& controls) {
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    for (std::size_t i = 0; i < controls.size();) {
        Control& first = *controls[i];
        const Placement placement = PlacementOf(first);
        // A run of buttons, or of text areas, forms one row.
        std::size_t end = i + 1;
        if (placement == Placement::Button || IsTextArea(first)) {
            while (end < controls.size() &&
                   (placement == Placement::Button ? PlacementOf(*controls[end]) == placement
                                                   : IsTextArea(*controls[end])))
                ++end;
        }
        if (end - i == 1 && placement != Placement::Button) {
            column->addWidget(CreateControlView(first), placement == Placement::Area ? 1 : 0);
        } else {
            auto* row = new QHBoxLayout;
            // Picture buttons stand side by side, as a bar.
            if (placement == Placement::Button) row->setSpacing(0);
            for (std::size_t j = i; j < end; ++j)
                row->addWidget(CreateControlView(*controls[j]),
                               placement == Placement::Area ? 1 : 0);
            if (placement == Placement::Button) row->addStretch(1);
            column->addLayout(row, placement == Placement::Area ? 1 : 0);
        }
        i = end;
    }
    if (controls.empty() || std::none_of(controls.begin(), controls.end(), [](Control* control) {
            return PlacementOf(*control) == Placement::Area;
        }))
        column->addStretch(1);
}

}  // namespace

void LayOutControls(QWidget& host, const std::vector<Control*>& controls) {
    if (!HasStatedPlaces(controls)) {
        LayOutByKind(host, controls);
        return;
    }
    std::vector<QWidget*> views;
    for (Control* control : controls) {
        QWidget* view = CreateControlView(*control);
        view->setParent(&host);
        view->setVisible(control->Visible());
        views.push_back(view);
    }
    new Arrangement(host, controls, std::move(views));
}

}  // namespace ui::qt
