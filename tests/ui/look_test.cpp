#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ui/form.h"
#include "ui/label.h"
#include "ui/memo.h"
#include "ui/page_control.h"

namespace {

using ui::Align;
using ui::Geometry;

// Aligned controls take their edges in the order top, bottom, left, right,
// client, whatever their order in the list; unaligned ones keep their place.
TEST(Arrange, AlignedControlsShareTheClientAreaInEdgeOrder) {
    struct Row {
        const char* name;
        Geometry stated;
        Geometry placed;
    };
    const std::vector<Row> rows = {
        {"client", {0, 0, 10, 10, Align::Client}, {30, 50, 240, 140, Align::Client}},
        {"top1", {5, 5, 50, 40, Align::Top}, {0, 0, 300, 40, Align::Top}},
        {"bottom", {0, 0, 50, 60, Align::Bottom}, {0, 190, 300, 60, Align::Bottom}},
        {"top2", {0, 0, 50, 10, Align::Top}, {0, 40, 300, 10, Align::Top}},
        {"left", {0, 0, 30, 1, Align::Left}, {0, 50, 30, 140, Align::Left}},
        {"right", {0, 0, 30, 1, Align::Right}, {270, 50, 30, 140, Align::Right}},
        {"free", {7, 9, 11, 13, Align::None}, {7, 9, 11, 13, Align::None}},
        {"autosized", {8, 16, 0, 0, Align::None}, {8, 16, 0, 0, Align::None}},
    };
    std::vector<std::unique_ptr<ui::Memo>> memos;
    std::vector<ui::Control*> controls;
    for (const Row& row : rows) {
        memos.push_back(std::make_unique<ui::Memo>(row.name));
        ui::Look look;
        look.geometry = row.stated;
        memos.back()->SetAppearance(look);
        controls.push_back(memos.back().get());
    }
    ui::Memo unstated("unstated");
    controls.push_back(&unstated);

    const std::vector<Geometry> placed = ui::Arrange(controls, 300, 250);

    ASSERT_EQ(placed.size(), controls.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(placed[i], rows[i].placed) << rows[i].name;
    }
    EXPECT_EQ(placed.back(), Geometry{});
}

TEST(Arrange, EdgesThatOverlapLeaveNoNegativeSize) {
    ui::Memo top("top"), client("client");
    top.SetAppearance(ui::Along(Align::Top, 0, 400));
    client.SetAppearance(ui::Along(Align::Client));
    std::vector<ui::Control*> controls{&top, &client};
    const std::vector<Geometry> placed = ui::Arrange(controls, 100, 300);
    EXPECT_EQ(placed[1].height, 0);
    EXPECT_EQ(placed[1].width, 100);
}

class PagedForm : public ui::Form {
  public:
    PagedForm() : ui::Form("Paged", "", 0, 0, 100, 100) {
        Pages.AddPage("Sheet", "page", {&OnPage});
        AddControls({&Top, &Pages});
    }
    ui::Label Top{"Top"};
    ui::Label OnPage{"OnPage"};
    ui::PageControl Pages{"Pages"};
};

// A table reaches the controls on pages, and a row naming no control of the
// form is refused, so that a renamed control cannot lose its stated look.
TEST(ApplyLooks, ReachesPageControlsAndRefusesUnknownNames) {
    PagedForm form;
    const ui::Font fixed{"Fixedsys", 11, false, ui::Charset::Russian, ui::kBlack};
    const ui::StatedLook table[] = {
        {"Paged", ui::Unplaced().On(ui::kOlive)},
        {"Top", ui::At(8, 0)},
        {"OnPage", ui::At(1, 2, 3, 4).With(fixed)},
    };
    ui::ApplyLooks(form, table);
    EXPECT_EQ(form.Appearance().background, ui::kOlive);
    EXPECT_EQ(form.Top.Appearance().geometry, (Geometry{8, 0, 0, 0, Align::None}));
    EXPECT_EQ(form.OnPage.Appearance().font, fixed);
    EXPECT_EQ(ui::AllControls(form),
              (std::vector<ui::Control*>{&form.Top, &form.Pages, &form.OnPage}));

    const ui::StatedLook wrong[] = {{"Missing", ui::At(0, 0)}};
    EXPECT_THROW(ui::ApplyLooks(form, wrong), std::logic_error);
}

}  // namespace
