#include "console/objects_window.h"

#include <string>
#include <vector>

namespace {

// Every grid of the window: titles over the stated column widths, rows 17
// pixels high, the titles' cells in the application-workspace colour.
void WriteHeader(ui::StringGrid& grid, std::vector<int> widths,
                 const std::vector<std::string>& titles) {
    grid.SetHeader(std::move(widths), titles);
    grid.DefaultRowHeight = 17;
    grid.FixedColour = ui::kAppWorkspace;
}

const ui::Font kGridFont{"Fixedsys", 11, false, ui::Charset::Russian, ui::kBlack};

// The page control fills the window, each grid its page.
const ui::StatedLook kObjectsWindowLooks[] = {
    {"Pages", ui::Along(ui::Align::Client)},
    {"FileList", ui::Along(ui::Align::Client).With(kGridFont)},
    {"BufferList", ui::Along(ui::Align::Client).With(kGridFont)},
    {"Dicts", ui::Along(ui::Align::Client).With(kGridFont)},
    {"AML", ui::Along(ui::Align::Client).With(kGridFont)},
    {"CompDict", ui::Along(ui::Align::Client).With(kGridFont)},
    {"ScriptList", ui::Along(ui::Align::Client).With(kGridFont)},
    {"CodeList", ui::Along(ui::Align::Client).With(kGridFont)},
    {"SpeechList", ui::Along(ui::Align::Client).With(kGridFont)},
    {"ImageList", ui::Along(ui::Align::Client).With(kGridFont)},
    {"APSes", ui::Along(ui::Align::Client).With(kGridFont)},
    {"PatternList", ui::Along(ui::Align::Client).With(kGridFont)},
    {"SDictList", ui::Along(ui::Align::Client).With(kGridFont)},
    {"SDictorList", ui::Along(ui::Align::Client).With(kGridFont)},
    {"STimeSeriesList", ui::Along(ui::Align::Client).With(kGridFont)},
    {"SForestList", ui::Along(ui::Align::Client).With(kGridFont)},
};

}  // namespace

TFileListForm::TFileListForm(const TConsole& console)
    : ui::Form("FileListForm", "Файлы и объекты", 0, 509, 1024, 206), console_(console) {
    const std::vector<int> listWidths = {229, 390, 273, 64};
    WriteHeader(
        FileList, {485, 124, 179, 123, 64},
        {"Файл и путь к нему", "Полезный размер в кБ", "Тип текста", "Состояние", "Индекс"});
    WriteHeader(BufferList, {536, 149, 179, 109},
                {"Имя списка", "Количество текстов", "Общий размер текстов", "Индекс"});
    WriteHeader(Dicts, {307, 384, 160, 122},
                {"Наименование словаря", "Тип словаря", "Количество слов", "Индекс"});
    WriteHeader(AML, {273, 160, 155, 141, 148, 64},
                {"Имя АМL словаря", "К-во русских ненорм. слов", "К-во англ. ненорм. слов",
                 "К-во русских норм. слов", "К-во англ. норм. слов", "Индекс"});
    WriteHeader(CompDict, {380, 417, 160}, {"Наименование словаря", "Количество слов", "Индекс"});
    WriteHeader(ScriptList, {229, 628, 105}, {"Наименование скрипта", "Описание", "Индекс"});
    WriteHeader(CodeList, listWidths,
                {"Наименование метакода", "количество заданий-результатов",
                 "количество образцов кода", "Индекс"});
    WriteHeader(SpeechList, listWidths,
                {"Наименование списка", "количество речевых файлов",
                 "суммарный объем занятой памяти", "Индекс"});
    WriteHeader(ImageList, listWidths,
                {"Наименование списка", "количество файлов изображений",
                 "суммарный объем занятой памяти", "Индекс"});
    WriteHeader(
        APSes, listWidths,
        {"Наименование списка", "количество АФП", "суммарный объем занятой памяти", "Индекс"});
    WriteHeader(
        PatternList, listWidths,
        {"Наименование списка", "количество эталонов", "суммарный объем занятой памяти", "Индекс"});
    WriteHeader(
        SDictList, listWidths,
        {"Наименование списка", "количество словарей", "суммарное количество слов", "Индекс"});
    WriteHeader(
        SDictorList, listWidths,
        {"Наименование списка", "количество дикторов", "суммарное количество слов", "Индекс"});
    WriteHeader(STimeSeriesList, listWidths, {});
    WriteHeader(SForestList, listWidths, {});

    Pages.AddPage("FilesSheet", "Текстовые файлы", {&FileList});
    Pages.AddPage("BufferSheet", "Списки текстов", {&BufferList});
    Pages.AddPage("TabSheet1", "Словари", {&Dicts});
    Pages.AddPage("TabSheet2", "AML словари", {&AML});
    Pages.AddPage("TabSheet3", "Словари сочетаемости", {&CompDict});
    Pages.AddPage("TabSheet4", "Скрипты", {&ScriptList});
    Pages.AddPage("TabSheet5", "Метакод", {&CodeList});
    Pages.AddPage("TabSheet6", "Списки речевых файлов", {&SpeechList});
    Pages.AddPage("TabSheet7", "Списки изображений", {&ImageList});
    Pages.AddPage("tabsheet_9", "АФП", {&APSes});
    Pages.AddPage("TabSheet8", "Списки эталонов", {&PatternList});
    Pages.AddPage("TabSheet9", "Списки словарей для РБД", {&SDictList});
    Pages.AddPage("TabSheet10", "Списки дикторов для РБД", {&SDictorList});
    Pages.AddPage("TabSheet11", "Списки вр.последовательностей", {&STimeSeriesList});
    Pages.AddPage("TabSheet12", "Леса", {&SForestList});
    Pages.SetActivePage(kForests);
    AddControl(Pages);
    ui::ApplyLooks(*this, kObjectsWindowLooks);
    // A page that comes into view shows its family's list as it is now;
    // inside a command the refill after it does that.
    const auto cameIntoView = [this](ui::Control&, ui::Change change) {
        if ((change == ui::Change::Visibility || change == ui::Change::Content) &&
            !console_.CommandRunning())
            RefillShownPage();
    };
    Subscribe(cameIntoView);
    Pages.Subscribe(cameIntoView);
}

void TFileListForm::ShowPage(Page page) { Pages.SetActivePage(page); }

void TFileListForm::RequestRefill(Page page, std::function<void()> refill) {
    waiting_[page] = std::move(refill);
    if (!console_.CommandRunning()) RefillShownPage();
}

void TFileListForm::RefillShownPage() {
    if (!Visible()) return;
    const auto page = static_cast<std::size_t>(Pages.ActivePage());
    if (page >= kPageCount || !waiting_[page]) return;
    // Taken out before it runs, so that a refill that throws is not run
    // again each time the page shows.
    const std::function<void()> refill = std::move(waiting_[page]);
    waiting_[page] = nullptr;
    refill();
}
