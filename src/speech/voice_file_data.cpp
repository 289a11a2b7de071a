#include "speech/voice_file_data.h"

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "console/workspace.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "ui/look.h"

namespace {

// The fields in a column of labels and one of edits, the words grid below
// with the play button beside it, the window bar along the bottom edge; all
// in the desktop's dialog face but the grid.
const ui::StatedLook kLooks[] = {
    {"VoiceFileData", ui::Unplaced().With({"MS Sans Serif", 11})},
    {"bps", ui::At(8, 12)},
    {"bpsE", ui::At(112, 8, 97, 21)},
    {"sic", ui::At(8, 40)},
    {"sicE", ui::At(112, 36, 97, 21)},
    {"Label2", ui::At(8, 68)},
    {"DictorE", ui::At(112, 64, 305, 21)},
    {"Label1", ui::At(8, 100)},
    {"Words", ui::At(8, 120, 241, 224).With({"Garamond"})},
    {"Play", ui::At(264, 120, 153, 25)},
    {"WObjects", ui::At(0, 352, 41, 33)},
    {"WDict", ui::At(40, 352, 41, 33)},
    {"WText", ui::At(80, 352, 41, 33)},
    {"WConsole", ui::At(120, 352, 41, 33)},
    {"WHelp", ui::At(160, 352, 41, 33)},
    {"WDiagram", ui::At(200, 352, 41, 33)},
    {"WAttach", ui::At(240, 352, 41, 33)},
};

// The first word-border object marked as the attach file's, or null.
WordBorders* AttachedBorders(SpeechFile& file) {
    for (auto& borders : file.borders)
        if (borders->attached) return borders.get();
    return nullptr;
}

bool IsBlankCell(const std::string& text) { return text.empty() || text == " "; }

// A border cell as an integer: blanks around it, a sign, decimal digits,
// within the int32 range.
std::optional<std::int32_t> CellInteger(const std::string& text) {
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && text[i] == ' ') ++i;
    while (end > i && text[end - 1] == ' ') --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == end) return std::nullopt;
    std::int64_t value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

TVoiceFileData::TVoiceFileData()
    : ui::Form("VoiceFileData", "Дополнительная информация о речевом файле", 0, 0, 425, 385) {
    bps.SetCaption("Бит в отсчете");
    sic.SetCaption("Отсчетов в с");
    Label2.SetCaption("Диктор");
    Label1.SetCaption("Слова в файле");
    bpsE.SetReadOnly(true);
    sicE.SetReadOnly(true);
    Words.ColWidths = {124, 48, 43};
    Words.SetCell(0, 0, "слово");
    Words.SetCell(1, 0, "начало");
    Words.SetCell(2, 0, "конец");
    WAttach.OnClick = [this] { Show(); };
    AddControls({&bps, &bpsE, &sic, &sicE, &Label2, &DictorE, &Label1, &Words, &Play, &WObjects,
                 &WDict, &WText, &WConsole, &WHelp, &WDiagram, &WAttach});
    Play.OnClick = [this] { PlayClick(); };
    // Every row is an ordinary editable row, the titles too.
    Words.FixedRows = 0;
    Words.SetEditable(true);
    Words.OnKeyPress = [this](char& key) { WordsKeyPress(key); };
    Words.OnSelectCell = [this](int column, int row, bool&) { WordsSelectCell(column, row); };
    ClientSized = true;
    Position = ui::WindowPosition::ScreenCentre;
    ui::ApplyLooks(*this, kLooks);
    Hide();
}

void TVoiceFileData::WordsKeyPress(char& key) {
    if ((selectedColumn == 1 || selectedColumn == 2) && (key < '0' || key > '9')) key = 0;
}

bool TVoiceFileData::WordsSelectCell(int column, int row) {
    if (row == Words.RowCount() - 1) Words.SetRowCount(Words.RowCount() + 1);
    selectedColumn = column;
    selectedRow = row;
    return true;
}

void TVoiceFileData::PlayClick() {
    playerFileName = wavPath;
    if (!playFile) throw Failure("не получается открыть устройство вывода звука по умолчанию");
    playFile(playerFileName);
}

void EditAttach(Workspace& workspace, std::int32_t listIndex, std::int32_t fileIndex) {
    auto& lists = workspace.speechFileLists;
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= lists.size())
        throw Failure("индекс списка за пределами");
    auto& files = lists[static_cast<std::size_t>(listIndex)]->files;
    if (fileIndex < 0 || static_cast<std::size_t>(fileIndex) >= files.size())
        throw Failure("индекс файла за пределами");
    SpeechFile& file = *files[static_cast<std::size_t>(fileIndex)];

    workspace.views.shownAttachListIndex = listIndex;
    workspace.views.shownAttachFileIndex = fileIndex;
    TVoiceFileData& form = *workspace.voiceFileData;
    form.wavPath = file.tag.attachedFile;
    form.Show();
    form.bpsE.SetText(std::to_string(file.tag.nominalBits));
    form.sicE.SetText(std::to_string(file.tag.nominalRate));
    form.DictorE.SetText(file.dictor);

    // Rows of an earlier file would otherwise be committed as this one's.
    form.Words.SetRowCount(1);
    form.Words.SetRowCount(2);
    const WordBorders* attached = AttachedBorders(file);
    for (std::size_t j = 0; j < file.words.size(); ++j) {
        const int row = static_cast<int>(j) + 1;
        form.Words.SetRowCount(row + 1);
        form.Words.SetCell(0, row, file.words[j]);
        if (attached != nullptr && j < attached->wordBorders.size()) {
            form.Words.SetCell(1, row, std::to_string(attached->wordBorders[j].first));
            form.Words.SetCell(2, row, std::to_string(attached->wordBorders[j].second));
        }
    }
}

void CommitAttach(Workspace& workspace) {
    const std::int32_t listIndex = workspace.views.shownAttachListIndex;
    const std::int32_t fileIndex = workspace.views.shownAttachFileIndex;
    if (listIndex < 0 || fileIndex < 0 || !workspace.voiceFileData)
        throw Failure("некорректный текущий индекс речевого файла");
    auto& lists = workspace.speechFileLists;
    if (static_cast<std::size_t>(listIndex) >= lists.size()) throw Failure("этого списка уже нет");
    auto& files = lists[static_cast<std::size_t>(listIndex)]->files;
    if (static_cast<std::size_t>(fileIndex) >= files.size())
        throw Failure("так оказалось, что файл уже удалили");
    SpeechFile& file = *files[static_cast<std::size_t>(fileIndex)];
    const TVoiceFileData& form = *workspace.voiceFileData;

    // Every row is read before anything changes, so a border that is no
    // number leaves the speech file as it was.
    IntPairs pairs;
    std::vector<std::string> words;
    for (int row = 1; row < form.Words.RowCount(); ++row) {
        const std::string& first = form.Words.Cell(1, row);
        const std::string& last = form.Words.Cell(2, row);
        if (!IsBlankCell(first) && !IsBlankCell(last)) {
            const auto a = CellInteger(first);
            const auto b = CellInteger(last);
            if (!a || !b)
                throw Failure("граница слова в строке " + std::to_string(row) +
                              " не является целым числом");
            pairs.emplace_back(*a, *b);
        }
        if (!form.Words.Cell(0, row).empty()) words.push_back(form.Words.Cell(0, row));
    }

    file.dictor = form.DictorE.Text();
    file.words = std::move(words);
    WordBorders* attached = AttachedBorders(file);
    if (attached == nullptr) {
        auto borders = std::make_unique<WordBorders>();
        borders->attached = true;
        borders->loaded = true;
        borders->name = "user_created_attach";
        borders->history = "создан пользователем";
        attached = borders.get();
        file.borders.push_back(std::move(borders));
    }
    attached->wordBorders = std::move(pairs);
}
