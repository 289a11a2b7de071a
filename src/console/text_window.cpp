#include "console/text_window.h"

TTextForm::TTextForm() : ui::Form("TextForm", "Текст", 11, 0, 1010, 707) {
    Text.SetReadOnly(true);
    TextContain.AddPage("TabSheet1", "Текст", {&Text});
    TextContain.AddPage("TabSheet2", "Сопоставленные тексты", {&EngText, &RusText, &BiTextStatus});
    TextContain.AddPage("TabSheet3", "Перевод", {});
    TextContain.AddPage("TabSheet4", "Скрипт", {&ScriptMemo, &RunScript, &OpenScript, &SaveScript});
    TextContain.AddPage("TabSheet5", "Образец кода", {&CodeletMemo});
    TextContain.AddPage("TabSheet6", "Задание-результат", {&TaskMemo, &ResultMemo});
    TextContain.AddPage("TabSheet7", "Отчет", {&ReportEdit, &SaveReportBtn});
    TextContain.SetActivePage(kScript);
    AddControl(TextContain);
    AddControls({&WObjects, &WDict, &WText, &WConsole, &WHelp, &WDiagram, &WAttach});
}
