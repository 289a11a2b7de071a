#pragma once

#include "ui/form.h"
#include "ui/page_control.h"
#include "ui/string_grid.h"

// The objects window: one page and one grid per object family. Row 0 of
// each grid is its header, rows 1 onward the objects in list order with
// their indices, and the last row is empty; families refill their grid with
// RefillGrid.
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

    TFileListForm();

    // Makes the family's page active; what the families do before a refill.
    void ShowPage(Page page);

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
};
