/*
 * The recogniser's three small forms: a nickname entry, a word-list editor and a pattern-word
 * entry. Each constructor sets the captions, adds the controls, drops the border, applies its
 * looks table and binds its handlers. The two Enter handlers check the edit's text with
 * EnteredText, write it into the engine's speechLoader, set their flag and hide the form; a
 * refused text leaves the form open. The editor's buttons move the memo's lines into the current
 * dictionary before saving or closing.
 */
#include "recogniser/small_forms.h"

#include <string>

#include "console/composable_name.h"
#include "recogniser/engine.h"
#include "ui/look.h"

namespace {

using ui::At;

// The key code that OnKeyPress gives for Enter; the handlers ignore every other key.
constexpr char kEnter = 13;

// The small forms keep the plain 11-pixel sans serif of a dialog.
const ui::Font kDialogFont{"Arial", 11, false, ui::Charset::Russian, ui::kBlack};

// The nickname on the first line, the choice of the word list in the frame
// below it.
const ui::StatedLook kLoginLooks[] = {
    {"LoginF", ui::Unplaced().With(kDialogFont)},
    {"Attention", At(8, 12)},
    {"NikEdit", At(140, 8, 196, 21)},
    {"RG", At(8, 38, 328, 57)},
    {"StaticText1", At(10, 22)},
    {"DicFromMemC", At(90, 18, 100, 20)},
    {"FromFileC", At(200, 18, 110, 20)},
};

const ui::StatedLook kEditorLooks[] = {
    {"DForm", ui::Unplaced().With(kDialogFont)},
    {"DicList", ui::Along(ui::Align::Top, 0, 312)},  // the window above the buttons
    {"DicOpenBtn", At(6, 318, 76, 25)},
    {"BitBtn1", At(87, 318, 76, 25)},
    {"CurDicSaveBtn", At(168, 318, 76, 25)},
};

const ui::StatedLook kEnterWordLooks[] = {
    {"EnterWordForm", ui::Unplaced().With(kDialogFont).On(ui::kOlive)},
    {"Attention", At(16, 38)},
    {"WordEdit", At(16, 58, 391, 21)},
};

// With no boxes set, a refusal shows nothing, but the text is still refused and the form stays.
void Inform(ui::MessageBoxes* boxes, const std::string& text, const std::string& caption) {
    if (boxes) boxes->Inform(text, caption);
}

// The text of an edit on Enter: empty when it is refused with a box. The
// text becomes part of file names in the speaker's folder (the nickname, the
// word), so it may name nothing outside that folder.
std::string EnteredText(const ui::Edit& edit, ui::MessageBoxes* boxes) {
    const std::string& text = edit.Text();
    if (text.empty()) {
        Inform(boxes, "Не то", "Введите что-нибудь");
        return {};
    }
    // A refused text comes back empty, the same as an empty entry, so callers need only one test.
    if (!IsFileNamePart(text)) {
        Inform(boxes, "не годится для имени файла: " + text, "некорректный ввод");
        return {};
    }
    return text;
}

}  // namespace

TLoginF::TLoginF(Engine& engine, ui::MessageBoxes*& boxes)
    : ui::Form("LoginF", "", 0, 0, 344, 103), engine_(engine), boxes_(boxes) {
    Attention.SetCaption("Введите псевдоним:");
    StaticText1.SetCaption("Словарь:");
    // "из файла" starts checked, so the word list is left alone unless "текущий" is picked.
    FromFileC.SetChecked(true);
    AddControls({&Attention, &NikEdit, &RG});
    Border = ui::BorderStyle::None;
    ClientSized = true;
    ui::ApplyLooks(*this, kLoginLooks);
    NikEdit.OnKeyPress = [this](char& key) { NikEditKeyPress(key); };
}

void TLoginF::NikEditKeyPress(char& key) {
    if (key != kEnter) return;
    const std::string nickname = EnteredText(NikEdit, boxes_);
    if (nickname.empty()) return;
    SpeechLoader& store = engine_.speechLoader;
    store.nickname = nickname;
    // Takes the first patternCount slot words, so patternCount must not exceed slotWords' size.
    if (DicFromMemC.Checked()) {
        store.currentDictionary.assign(store.slotWords.begin(),
                                       store.slotWords.begin() + engine_.patternCount);
    }
    // Set before Hide, so after the modal show returns the caller can tell Enter from any other
    // way of closing.
    enteredNickname = true;
    Hide();
}

TDForm::TDForm(Engine& engine, ui::FileDialogs*& dialogs)
    : ui::Form("DForm", "", 0, 0, 250, 350), engine_(engine), dialogs_(dialogs) {
    AddControls({&DicList, &DicOpenBtn, &CurDicSaveBtn, &BitBtn1});
    Border = ui::BorderStyle::None;
    ClientSized = true;
    ui::ApplyLooks(*this, kEditorLooks);
    DicOpenBtn.OnClick = [this] { DicOpenBtnClick(); };
    CurDicSaveBtn.OnClick = [this] { CurDicSaveBtnClick(); };
    BitBtn1.OnClick = [this] { BitBtn1Click(); };
}

void TDForm::DicOpenBtnClick() {
    // A null dialogs pointer counts as cancelled; of several chosen files only the first is read.
    const std::vector<std::string> chosen =
        dialogs_ ? dialogs_->Open(OpenDic) : std::vector<std::string>();
    if (chosen.empty()) return;
    SpeechLoader& store = engine_.speechLoader;
    store.ReadWordList(chosen.front());
    // The memo is rebuilt from the list as ReadWordList left it, not appended to.
    DicList.Clear();
    for (const std::string& word : store.currentDictionary) DicList.AppendLine(word);
}

void TDForm::BitBtn1Click() {
    const std::string chosen = dialogs_ ? dialogs_->Save(SaveDic) : std::string();
    if (chosen.empty()) return;
    // The memo is copied first, so the file holds what is shown; the dictionary keeps the copy
    // even when the write fails.
    CopyDicListToDictionary();
    // The editor reports no failed save.
    try {
        engine_.speechLoader.WriteWordList(chosen);
    } catch (const Failure&) {
    }
}

void TDForm::CurDicSaveBtnClick() {
    CopyDicListToDictionary();
    Hide();
}

void TDForm::CopyDicListToDictionary() {
    // The whole list is replaced, so words deleted in the memo leave the dictionary.
    engine_.speechLoader.currentDictionary = DicList.Lines();
}

TEnterWordForm::TEnterWordForm(Engine& engine, ui::MessageBoxes*& boxes)
    : ui::Form("EnterWordForm", "", 0, 0, 423, 117), engine_(engine), boxes_(boxes) {
    Attention.SetCaption("Введите слово для эталона:");
    AddControls({&Attention, &WordEdit});
    Border = ui::BorderStyle::None;
    ClientSized = true;
    ui::ApplyLooks(*this, kEnterWordLooks);
    WordEdit.OnKeyPress = [this](char& key) { WordEditKeyPress(key); };
}

void TEnterWordForm::WordEditKeyPress(char& key) {
    if (key != kEnter) return;
    const std::string word = EnteredText(WordEdit, boxes_);
    if (word.empty()) return;
    SpeechLoader& store = engine_.speechLoader;
    // at() throws before anything changes when currentPattern is past the slots; a negative slot,
    // cast to size_t, becomes huge and throws too.
    store.slotWords.at(static_cast<std::size_t>(engine_.currentPattern)) = word;
    store.patternWordSet.insert(word);
    enteredWord = true;
    Hide();
}
