#include "console/word_form.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "console/failure.h"
#include "console/files.h"
#include "ui/modal.h"

namespace {

// Every grid of the window: titles over the stated column widths, rows 17
// pixels high, the titles' cells in the application-workspace colour.
void WriteHeader(ui::StringGrid& grid, std::vector<int> widths,
                 const std::vector<std::string>& titles) {
    grid.SetHeader(std::move(widths), titles);
    grid.DefaultRowHeight = 17;
    grid.FixedColour = ui::kAppWorkspace;
}

// The words of a text file, separated by white space, whole however long
// they are; nothing when the file cannot be opened or is no regular file.
std::optional<std::vector<std::string>> ReadWords(const std::string& path) {
    FileHandle in;
    try {
        in = OpenForReading(path, path);
    } catch (const Failure&) {
        return std::nullopt;
    }
    std::vector<std::string> words;
    std::string word;
    for (int c; (c = std::getc(in.get())) != EOF;) {
        if (std::isspace(c) == 0) {
            word += static_cast<char>(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

const ui::Font kGaramond{"Garamond", 11, false, ui::Charset::Russian, ui::kBlack};

// The pages above the window bar. The editor's row on the page "Словарь"
// has no stated places across: its controls stand side by side from the
// page's left edge, so that the row ends where "Исключить" begins on the
// window.
const ui::StatedLook kWordFormLooks[] = {
    {"Sets", ui::Along(ui::Align::Top, 0, 473)},
    {"WordSet",
     ui::Along(ui::Align::Client).With({"Garamond", 11, false, ui::Charset::Western, ui::kBlack})},
    {"HumanSet", ui::Along(ui::Align::Client).With(kGaramond)},
    {"Dict", ui::Along(ui::Align::Top, 0, 425).With(kGaramond)},
    {"WordAdd", ui::At(0, 424, 65, 17)},
    {"Word", ui::At(65, 424, 113, 21)},
    {"Button1", ui::At(178, 424, 65, 17)},
    {"OpenTxt", ui::At(243, 424, 57, 17)},
    {"AML", ui::Along(ui::Align::Client).With(kGaramond)},
    {"AMLn", ui::Along(ui::Align::Client).With(kGaramond)},
    {"CompDict", ui::Along(ui::Align::Client).With(kGaramond)},
    {"Transport", ui::Along(ui::Align::Client).With(kGaramond)},
    {"Button2", ui::At(304, 448, 57, 17)},
    {"WObjects", ui::At(0, 480, 41, 33)},
    {"SpeedButton2", ui::At(40, 480, 41, 33)},
    {"WText", ui::At(80, 480, 41, 33)},
    {"WConsole", ui::At(120, 480, 41, 33)},
    {"WHelp", ui::At(160, 480, 41, 33)},
    {"WDiagram", ui::At(200, 480, 41, 33)},
    {"WAttach", ui::At(240, 480, 41, 33)},
};

}  // namespace

TWordForm::TWordForm() : ui::Form("WordForm", "Словари", 633, 89, 382, 549) {
    Sets.AddPage("TabSheet1", "Выборка", {&WordSet});
    Sets.AddPage("TabSheet2", "Люди", {&HumanSet});
    Sets.AddPage("Wordw", "Словарь", {&Dict, &WordAdd, &Word, &Button1, &OpenTxt});
    Sets.AddPage("TabSheet4", "AML", {&AML});
    Sets.AddPage("TabSheet5", "AML(n)", {&AMLn});
    Sets.AddPage("TabSheet6", "Словарь сочетаемости", {&CompDict});
    Sets.AddPage("TabSheet3", "Транспорт", {&Transport});
    Sets.SetActivePage(kDict);
    AddControls({&Sets, &Button2, &WObjects, &SpeedButton2, &WText, &WConsole, &WHelp, &WDiagram,
                 &WAttach});
    ui::ApplyLooks(*this, kWordFormLooks);

    WordAdd.OnClick = [this] { WordAddClick(); };
    Word.OnKeyPress = [this](char& key) { WordKeyPress(key); };
    Button1.OnClick = [this] { Button1Click(); };
    OpenTxt.OnClick = [this] { OpenTxtClick(); };
    Button2.OnClick = [this] { Button2Click(); };
    SpeedButton2.OnClick = [this] { Show(); };
    // The editing surface of the dictionary commands: its words are edited
    // in place too, and a commit takes them as the window shows them.
    Dict.SetEditable(true);
    FormCreate();
}

void TWordForm::Connect(std::function<ui::FileDialogs*()> dialogs,
                        std::function<void(const std::string&)> print,
                        std::function<void(const std::string&)> failDialog) {
    dialogs_ = std::move(dialogs);
    print_ = std::move(print);
    failDialog_ = std::move(failDialog);
}

void TWordForm::FormCreate() {
    WriteHeader(WordSet, {170, 69, 29, 64}, {"Слово", "Тип", "Ссылок", "№"});
    WriteHeader(HumanSet, {83, 83, 74, 26}, {"Имя", "Фамилия", "Отчество", "№"});
    WriteHeader(Dict, {293, 42}, {"Слово", "№"});
    WriteHeader(AML, {92, 63, 81, 29}, {"Слово", "Вес", "Связей", "№"});
    WriteHeader(AMLn, {92, 64, 78, 33}, {"Слово", "Связей", "Мах", "№"});
    WriteHeader(CompDict, {185, 274, 64}, {"Слово", "Предложения", "№"});
    WriteHeader(Transport, {83, 83, 74, 60, 34}, {"Вид", "Марка", "Номер", "Цвет", "№"});
}

void TWordForm::AppendWord(const std::string& word) {
    const int rows = Dict.RowCount();
    Dict.SetCell(0, rows - 1, word);
    Dict.SetCell(1, rows - 1, std::to_string(rows - 2));
    Dict.SetRowCount(rows + 1);
}

void TWordForm::WordAddClick() { AppendWord(Word.Text()); }

void TWordForm::WordKeyPress(char& key) {
    if (key == 13) WordAddClick();
}

void TWordForm::Button1Click() {
    for (int row = Dict.Selected().top; row <= Dict.Selected().bottom; ++row) {
        Dict.SetCell(0, row, "");
        Dict.SetCell(1, row, "");
    }
}

std::string TWordForm::ChooseWordFile() {
    ui::FileDialogs* dialogs = dialogs_ ? dialogs_() : nullptr;
    if (!dialogs) return {};
    try {
        const std::vector<std::string> chosen = dialogs->Open(TxtDictOpen);
        return chosen.empty() ? std::string() : chosen.front();
    } catch (const ui::NotOnScreen& failure) {
        if (failDialog_) failDialog_(failure.what());
        return {};
    }
}

void TWordForm::OpenTxtClick() {
    const std::string path = ChooseWordFile();
    if (path.empty()) return;
    const auto words = ReadWords(path);
    if (!words) {
        if (print_) print_("не найден текстовой файл словаря");
        return;
    }
    for (const std::string& word : *words) AppendWord(word);
}

void TWordForm::Button2Click() {
    const std::string path = ChooseWordFile();
    if (path.empty()) return;
    const auto words = ReadWords(path);
    if (!words) {
        if (print_) print_("не найден текстовой файл исключаемого словаря");
        return;
    }
    // A word that stands in several rows maps to the last of them.
    std::map<std::string, int> rowOfWord;
    for (int row = 1; row < Dict.RowCount(); ++row) rowOfWord[Dict.Cell(0, row)] = row;
    std::map<std::string, int> counts;
    for (const std::string& word : *words) ++counts[word];
    for (const auto& [word, count] : counts) {
        const auto found = rowOfWord.find(word);
        if (count < 2 || found == rowOfWord.end()) continue;
        Dict.SetCell(0, found->second, "");
        Dict.SetCell(1, found->second, "");
    }
}
