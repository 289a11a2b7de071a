#include "ui/look.h"

#include <stdexcept>

#include "ui/form.h"
#include "ui/group_box.h"
#include "ui/page_control.h"

namespace ui {

std::vector<Control*> ChildrenOf(const Control& parent) {
    if (const auto* form = dynamic_cast<const Form*>(&parent)) return form->Controls();
    if (const auto* group = dynamic_cast<const GroupBox*>(&parent)) return group->Controls();
    std::vector<Control*> children;
    if (const auto* pages = dynamic_cast<const PageControl*>(&parent)) {
        for (const PageControl::Page& page : pages->Pages()) {
            children.insert(children.end(), page.controls.begin(), page.controls.end());
        }
    }
    return children;
}

std::vector<Control*> AllControls(const Form& form) {
    std::vector<Control*> all = form.Controls();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::vector<Control*> children = ChildrenOf(*all[i]);
        all.insert(all.end(), children.begin(), children.end());
    }
    return all;
}

void ApplyLooks(Form& form, std::span<const StatedLook> table) {
    const std::vector<Control*> all = AllControls(form);
    for (const StatedLook& row : table) {
        bool found = false;
        for (Control* control : all) {
            if (control->Name() != row.control) continue;
            control->SetAppearance(row.look);
            found = true;
        }
        // A control that shares the form's name (the console's memo) takes
        // the row; the form takes only a row that names no control.
        if (!found && row.control == form.Name()) {
            form.SetAppearance(row.look);
            found = true;
        }
        if (!found) {
            throw std::logic_error("form " + form.Name() + " has no control " +
                                   std::string(row.control));
        }
    }
}

std::vector<Geometry> Arrange(std::span<Control* const> controls, int width, int height) {
    std::vector<Geometry> placed(controls.size());
    // The part of the client area that the aligned controls have left.
    int left = 0, top = 0, right = width, bottom = height;
    const auto place = [&](Align align) {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const std::optional<Geometry>& stated = controls[i]->Appearance().geometry;
            if (!stated || stated->align != align) continue;
            Geometry& g = placed[i];
            g = *stated;
            switch (align) {
                case Align::None:
                    break;
                case Align::Top:
                    g = {left, top, right - left, stated->height, align};
                    top += stated->height;
                    break;
                case Align::Bottom:
                    bottom -= stated->height;
                    g = {left, bottom, right - left, stated->height, align};
                    break;
                case Align::Left:
                    g = {left, top, stated->width, bottom - top, align};
                    left += stated->width;
                    break;
                case Align::Right:
                    right -= stated->width;
                    g = {right, top, stated->width, bottom - top, align};
                    break;
                case Align::Client:
                    g = {left, top, right - left, bottom - top, align};
                    break;
            }
            if (g.width < 0) g.width = 0;
            if (g.height < 0) g.height = 0;
        }
    };
    for (Align align : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client,
                        Align::None}) {
        place(align);
    }
    return placed;
}

}  // namespace ui
