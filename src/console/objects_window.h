#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "console/console_window.h"
#include "ui/form.h"
#include "ui/page_control.h"
#include "ui/string_grid.h"

// The objects window: one page and one grid per object family. Row 0 of
// each grid is its header, rows 1 onward the objects in list order with
// their indices, and the last row is empty; families refill their grid with
// RefillGrid, through RequestRefill.
class TFileListForm : public ui::Form {
  public:
    // Page indices, by which the families activate their page.
    enum Page {
        kTexts = 0,
        kTextLists,
        kDicts,
        kAmlDicts,
        kCompDicts,
        kScripts,
        kMetaCodes,
        kSpeechLists,
        kImageLists,
        kApsLists,
        kPatternLists,
        kSpeechDictLists,
        kSpeakerLists,
        kTimeSeriesLists,
        kForests,
    };
    static constexpr std::size_t kPageCount = kForests + 1;

    // `console` tells whether a command is running.
    explicit TFileListForm(const TConsole& console);

    // Makes the family's page active; what the families do before a refill.
    void ShowPage(Page page);

    // Has `refill` rewrite the page's grid from its family's list. A page is
    // rewritten only while it shows (the window visible, the page active) and
    // at most once per command: a request made while a command runs, or for
    // a page out of sight, waits until RefillShownPage or until the page
    // comes into view with no command running. A batch thus pays for one
    // refill, not one per line it issues.
    void RequestRefill(Page page, std::function<void()> refill);
    // Rewrites the shown page if a refill waits for it; the dispatcher calls
    // it when the outermost command ends.
    void RefillShownPage();

    ui::PageControl Pages{"Pages"};
    ui::StringGrid FileList{"FileList", 5, 2};
    ui::StringGrid BufferList{"BufferList", 4, 2};
    ui::StringGrid Dicts{"Dicts", 4, 2};
    ui::StringGrid AML{"AML", 6, 5};
    ui::StringGrid CompDict{"CompDict", 3, 2};
    ui::StringGrid ScriptList{"ScriptList", 3, 2};
    ui::StringGrid CodeList{"CodeList", 4, 2};
    ui::StringGrid SpeechList{"SpeechList", 4, 2};
    ui::StringGrid ImageList{"ImageList", 4, 2};
    ui::StringGrid APSes{"APSes", 4, 2};
    ui::StringGrid PatternList{"PatternList", 4, 2};
    ui::StringGrid SDictList{"SDictList", 4, 2};
    ui::StringGrid SDictorList{"SDictorList", 4, 2};
    ui::StringGrid STimeSeriesList{"STimeSeriesList", 4, 2};
    ui::StringGrid SForestList{"SForestList", 4, 2};

  private:
    const TConsole& console_;
    std::array<std::function<void()>, kPageCount> waiting_;  // empty: the page is up to date
};
