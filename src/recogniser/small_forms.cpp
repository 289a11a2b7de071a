#include "recogniser/small_forms.h"

#include <string>

#include "console/composable_name.h"
#include "recogniser/engine.h"

namespace {

constexpr char kEnter = 13;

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
    FromFileC.SetChecked(true);
    AddControls({&Attention, &NikEdit, &RG});
    NikEdit.OnKeyPress = [this](char& key) { NikEditKeyPress(key); };
}

void TLoginF::NikEditKeyPress(char& key) {
    if (key != kEnter) return;
    const std::string nickname = EnteredText(NikEdit, boxes_);
    if (nickname.empty()) return;
    SpeechLoader& store = engine_.speechLoader;
    store.nickname = nickname;
    if (DicFromMemC.Checked()) {
        store.currentDictionary.assign(store.slotWords.begin(),
                                       store.slotWords.begin() + engine_.patternCount);
    }
    enteredNickname = true;
    Hide();
}

TDForm::TDForm(Engine& engine, ui::FileDialogs*& dialogs)
    : ui::Form("DForm", "", 0, 0, 250, 350), engine_(engine), dialogs_(dialogs) {
    AddControls({&DicList, &DicOpenBtn, &CurDicSaveBtn, &BitBtn1});
    DicOpenBtn.OnClick = [this] { DicOpenBtnClick(); };
    CurDicSaveBtn.OnClick = [this] { CurDicSaveBtnClick(); };
    BitBtn1.OnClick = [this] { BitBtn1Click(); };
}

void TDForm::DicOpenBtnClick() {
    const std::vector<std::string> chosen =
        dialogs_ ? dialogs_->Open(OpenDic) : std::vector<std::string>();
    if (chosen.empty()) return;
    SpeechLoader& store = engine_.speechLoader;
    store.ReadWordList(chosen.front());
    DicList.Clear();
    for (const std::string& word : store.currentDictionary) DicList.AppendLine(word);
}

void TDForm::BitBtn1Click() {
    const std::string chosen = dialogs_ ? dialogs_->Save(SaveDic) : std::string();
    if (chosen.empty()) return;
    CopyDicListToDictionary();
    engine_.speechLoader.WriteWordList(chosen);
}

void TDForm::CurDicSaveBtnClick() {
    CopyDicListToDictionary();
    Hide();
}

void TDForm::CopyDicListToDictionary() {
    engine_.speechLoader.currentDictionary = DicList.Lines();
}

TEnterWordForm::TEnterWordForm(Engine& engine, ui::MessageBoxes*& boxes)
    : ui::Form("EnterWordForm", "", 0, 0, 423, 117), engine_(engine), boxes_(boxes) {
    Attention.SetCaption("Введите слово для эталона:");
    AddControls({&Attention, &WordEdit});
    WordEdit.OnKeyPress = [this](char& key) { WordEditKeyPress(key); };
}

void TEnterWordForm::WordEditKeyPress(char& key) {
    if (key != kEnter) return;
    const std::string word = EnteredText(WordEdit, boxes_);
    if (word.empty()) return;
    SpeechLoader& store = engine_.speechLoader;
    store.slotWords.at(static_cast<std::size_t>(engine_.currentPattern)) = word;
    store.patternWordSet.insert(word);
    enteredWord = true;
    Hide();
}
