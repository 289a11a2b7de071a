#pragma once

// A form laid out at fixed places, checked on its model: every control has a
// stated place, lies inside its parent's client area and overlaps none of its
// siblings, so that nothing of the window needs scrolling or hides another
// control. Autosized controls (a size of 0) are checked by their corner only.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/group_box.h"
#include "ui/look.h"
#include "ui/page_control.h"

namespace fixed_layout {

// What a page control's frame and its row of tabs take from its width and
// height, as the tabbed pages are drawn.
inline constexpr int kPageFrameWidth = 8;
inline constexpr int kPageTabsHeight = 28;

inline bool Overlap(const ui::Geometry& a, const ui::Geometry& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

inline void ExpectInside(std::span<ui::Control* const> siblings, int width, int height,
                         const std::string& parent) {
    const std::vector<ui::Geometry> placed = ui::Arrange(siblings, width, height);
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        const ui::Control& control = *siblings[i];
        const ui::Geometry& g = placed[i];
        const std::string where = control.Name() + " in " + parent;
        if (!control.Appearance().geometry) {
            ADD_FAILURE() << where << " has no stated place";
            continue;
        }
        EXPECT_GE(g.left, 0) << where;
        EXPECT_GE(g.top, 0) << where;
        EXPECT_LE(g.left + g.width, width) << where;
        EXPECT_LE(g.top + g.height, height) << where;
        for (std::size_t j = 0; j < i; ++j) {
            if (g.width > 0 && g.height > 0 && placed[j].width > 0 && placed[j].height > 0) {
                EXPECT_FALSE(Overlap(g, placed[j])) << where << " overlaps " << siblings[j]->Name();
            }
        }
        if (const auto* group = dynamic_cast<const ui::GroupBox*>(&control)) {
            ExpectInside(group->Controls(), g.width, g.height, control.Name());
        }
        if (const auto* pages = dynamic_cast<const ui::PageControl*>(&control)) {
            for (const ui::PageControl::Page& page : pages->Pages()) {
                ExpectInside(page.controls, g.width - kPageFrameWidth, g.height - kPageTabsHeight,
                             page.name);
            }
        }
    }
}

inline void ExpectFixedLayout(const ui::Form& form) {
    ExpectInside(form.Controls(), form.Width(), form.Height(), form.Name());
}

}  // namespace fixed_layout
