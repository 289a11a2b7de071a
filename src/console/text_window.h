#pragma once

#include "ui/button.h"
#include "ui/file_dialogs.h"
#include "ui/form.h"
#include "ui/memo.h"
#include "ui/page_control.h"
#include "ui/rich_edit.h"

// The text window: the pages on which the views of texts, paired texts,
// scripts, codelets, tasks and reports show their objects.
class TTextForm : public ui::Form {
  public:
    enum Page { kText = 0, kPairedTexts, kTranslation, kScript, kCodelet, kTaskResult, kReport };

    TTextForm();

    ui::PageControl TextContain{"TextContain"};
    ui::RichEdit Text{"Text"};
    ui::RichEdit EngText{"EngText"};
    ui::RichEdit RusText{"RusText"};
    ui::StatusBar BiTextStatus{"BiTextStatus",
                               {{150, "Английский текст, абзацев:"},
                                {50, ""},
                                {342, ""},
                                {130, "Русский текст, абзацев:"},
                                {50, ""},
                                {50, ""}}};
    ui::RichEdit ScriptMemo{"ScriptMemo"};
    ui::Button RunScript{"RunScript", ""};
    ui::Button OpenScript{"OpenScript", ""};
    ui::Button SaveScript{"SaveScript", ""};
    // The script page's dialogs: its open button lists script files; its
    // save button takes any name and adds ".txt" itself.
    const ui::OpenFileDialog OpenScriptD{"OpenScriptD", "файлы скриптов(*.txt)", "*.txt"};
    const ui::SaveFileDialog SaveScriptD{"SaveScriptD", "", "", ""};
    ui::Memo CodeletMemo{"CodeletMemo"};
    ui::Memo TaskMemo{"TaskMemo"};
    ui::Memo ResultMemo{"ResultMemo"};
    ui::RichEdit ReportEdit{"ReportEdit"};
    ui::Button SaveReportBtn{"SaveReportBtn", ""};
    // The report page's save dialog.
    const ui::SaveFileDialog SaveReport{"SaveReport", "", "", ""};

    // The window bar; the dispatch layer connects it.
    ui::Button WObjects{"WObjects", ""};
    ui::Button WDict{"WDict", ""};
    ui::Button WText{"WText", ""};
    ui::Button WConsole{"WConsole", ""};
    ui::Button WHelp{"WHelp", ""};
    ui::Button WDiagram{"WDiagram", ""};
    ui::Button WAttach{"WAttach", ""};
};
