/*
 * Builds the main window and connects its controls to the engine. The constructor makes the
 * controls, places them from the kLooks table, builds the two menus and gives every button, menu
 * item and setting edit a handler. Each handler runs inside Guarded, so a std::exception becomes
 * the engine's message text instead of leaving the callback. Most run handlers require
 * engine_->Stopped(), then open a dialog and pass the chosen files to the engine. A setting edit
 * commits when focus leaves it: SettingText normalises the text, SetPageSetting takes it, and the
 * page is always redrawn from PageSettings. Destruction stops listening and clears the patterns.
 */
#include "recogniser/main_form.h"

#include <charconv>
#include <exception>
#include <set>

#include "console/failure.h"
#include "recogniser/trace_diagrams.h"
#include "ui/look.h"

namespace {

using ui::At;

const ui::Font kWindowFont{"Arial", 11, true, ui::Charset::Russian, ui::kBlack};

// The page control fills the window. On "Операции" the two diagrams stand
// where their drawing expects them, the run buttons in a column to their
// right above the word list, and the state, the message and the two memos in
// the band above the diagrams. On "Настройки" the edits stand in their
// groups, labels left of the edits, in two columns of boxes.
const ui::StatedLook kLooks[] = {
    {"MainForm", ui::Unplaced().With(kWindowFont)},
    {"Pager", ui::Along(ui::Align::Client)},

    {"StartRec", At(826, 4, 176, 25)},
    {"StopRec", At(826, 31, 176, 25)},
    {"PatternButton", At(826, 58, 176, 25)},
    {"StudyButton", At(826, 85, 176, 25)},
    {"RecFileBtn", At(826, 112, 176, 25)},
    {"ChAddPBtn", At(826, 139, 176, 25)},
    {"ChRepPBtn", At(826, 166, 176, 25)},
    {"BTestBtn", At(826, 193, 176, 25)},
    {"RAccTestBtn", At(826, 220, 176, 25)},
    {"StateLabel", At(8, 8)},
    {"State", At(88, 8, 312, 16)},
    {"MsgLabel", At(8, 28)},
    {"Msg", At(88, 28, 312, 16)},
    {"HypLabel", At(8, 48)},
    {"HypMemo", At(8, 64, 392, 92)},
    {"StatisticOut", At(412, 20, 400, 136)},
    {"Image1", At(0, 160, kTraceImageWidth, kImage1Height)},
    {"Image2", At(0, 348, kTraceImageWidth, kImage2Height)},
    {"WordList", At(826, 268, 176, 261)},

    {"PreprocessingBox", At(8, 8, 360, 57)},
    {"BufALabel", At(10, 32)},
    {"BufAEdit", At(170, 28, 100, 21)},
    {"DetectorBox", At(8, 73, 360, 197)},
    {"TreshLabel", At(10, 32)},
    {"TreshEdit", At(170, 28, 100, 21)},
    {"ZTreshLabel", At(10, 60)},
    {"ZTreshEdit", At(170, 56, 100, 21)},
    {"ExtendLabel", At(10, 88)},
    {"ExtendEdit", At(170, 84, 100, 21)},
    {"MinWLenLabel", At(10, 116)},
    {"MinWLenEdit", At(170, 112, 100, 21)},
    {"MaxPLenLabel", At(10, 144)},
    {"MaxPLenEdit", At(170, 140, 100, 21)},
    {"DetectMeanLabel", At(10, 172)},
    {"DetectMeanBox", At(170, 168, 180, 21)},
    {"FeaturesBox", At(380, 8, 360, 57)},
    {"FVStepLabel", At(10, 32)},
    {"FVStepEdit", At(170, 28, 100, 21)},
    {"RecognitionBox", At(380, 73, 360, 85)},
    {"CLabel", At(10, 32)},
    {"CEdit", At(170, 28, 100, 21)},
    {"RejectLabel", At(10, 60)},
    {"RejectT", At(170, 56, 100, 21)},
    {"TestingBox", At(380, 166, 360, 57)},
    {"BVariLabel", At(10, 32)},
    {"BVariEdit", At(170, 28, 100, 21)},
};

// The text of an edit as its setting takes it: an integer for the integer
// settings; a decimal number with "." or "," for the reals (given with ".")
// and for the three integers that cut it toward zero ("220,9" gives 220,
// "-1.5" gives -1). Anything else is refused with the settings reader's text.
std::string SettingText(const std::string& text, bool fraction, bool cut) {
    // signs is 1 when the text opens with '+' or '-', so digit scanning starts after the sign.
    const std::size_t signs = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const std::size_t wholeEnd = text.find_first_not_of("0123456789", signs);
    // Only for fractional readings may one '.' or ',' follow the whole part. end is npos only when
    // everything after it is digits, so "1.2.3" is refused.
    const std::size_t end = wholeEnd != std::string::npos && fraction &&
                                    (text[wholeEnd] == '.' || text[wholeEnd] == ',')
                                ? text.find_first_not_of("0123456789", wholeEnd + 1)
                                : wholeEnd;
    // At least one digit is required anywhere, which refuses "", "-" and ".", but accepts ".5" and
    // "-.5".
    const bool digits = text.find_first_of("0123456789") != std::string::npos;
    if (end != std::string::npos || !digits) throw Failure("incorrect number: " + text);
    // Integer and cut readings keep only the whole part, so ".5" cut gives "0" because its whole
    // part is empty and value stays 0.
    if (!fraction || cut) {
        // The whole part, written plainly: "-0" and "007" become "0" and "7".
        const std::string whole = text.substr(
            signs, wholeEnd == std::string::npos ? std::string::npos : wholeEnd - signs);
        long long value = 0;
        const auto [stop, error] =
            std::from_chars(whole.data(), whole.data() + whole.size(), value);
        // When from_chars cannot fit the digits in a long long, the text goes back unchanged.
        if (!whole.empty() && (error != std::errc() || stop != whole.data() + whole.size()))
            return text;  // too long: the setting's own check refuses it
        // The sign is put back on the parsed value, so "+7" gives "7" and "-0" gives "0".
        return std::to_string(text[0] == '-' ? -value : value);
    }
    // Reals keep their text with ',' changed to '.': "2,5" gives "2.5".
    std::string real = text;
    for (char& c : real)
        if (c == ',') c = '.';
    return real;
}

}  // namespace

TMainForm::TMainForm(ui::Application& application)
    : ui::Form("MainForm", "Ardemar", 0, 0, 1016, 574),
      Image1("Image1", kTraceImageWidth, kImage1Height),
      Image2("Image2", kTraceImageWidth, kImage2Height),
      PreprocessingBox("PreprocessingBox", "Предобработка", {&BufALabel, &BufAEdit}),
      DetectorBox("DetectorBox", "Детектор границ",
                  {&TreshLabel, &TreshEdit, &ZTreshLabel, &ZTreshEdit, &ExtendLabel, &ExtendEdit,
                   &MinWLenLabel, &MinWLenEdit, &MaxPLenLabel, &MaxPLenEdit, &DetectMeanLabel,
                   &DetectMeanBox}),
      FeaturesBox("FeaturesBox", "Вектор признаков:", {&FVStepLabel, &FVStepEdit}),
      RecognitionBox("RecognitionBox", "Распознавание:", {&CLabel, &CEdit, &RejectLabel, &RejectT}),
      TestingBox("TestingBox", "Тестирование:", {&BVariLabel, &BVariEdit}),
      application_(application),
      sink_(*this, application),
      engine_(std::make_unique<Engine>(sink_)),
      LoginF(*engine_, messageBoxes),
      DForm(*engine_, fileDialogs),
      EnterWordForm(*engine_, messageBoxes) {
    // The sink is built before the engine exists; this call completes its link to the engine.
    sink_.Attach(*engine_);

    StateLabel.SetCaption("Состояние: ");
    MsgLabel.SetCaption("Сообщение: ");
    HypLabel.SetCaption("Гипотезы: ");
    HypMemo.SetReadOnly(true);
    StatisticOut.SetReadOnly(true);
    StatisticOut.WordWrap = false;
    BufALabel.SetCaption("Размер буфера А:");
    TreshLabel.SetCaption("Порог по энергии:");
    ZTreshLabel.SetCaption("Порог по нулям:");
    ExtendLabel.SetCaption("Расш. слова, ВП:");
    MinWLenLabel.SetCaption("Мин. слово, отсч.:");
    MaxPLenLabel.SetCaption("Макс. смычка, отсч.:");
    DetectMeanLabel.SetCaption("Детектор границ:");
    FVStepLabel.SetCaption("Шаг ВП в отсчетах:");
    CLabel.SetCaption("Коридор Сакое-Чибы:");
    RejectLabel.SetCaption("Порог отказа:");
    BVariLabel.SetCaption("Разброс границ, отсч.:");
    DetectMeanBox.SetItems(
        {"детектор EZ, вариант 1", "детектор EZ, вариант 2 ", "детектор DEZ", "детектор DEEZ"});
    // Index 3 is the fourth detector, which the select handler sends as detectmean 4.
    DetectMeanBox.SetItemIndex(3);

    // The Operations page takes the run buttons first, then the state, message, memo, diagram and
    // word-list controls.
    const std::vector<ui::Button*> buttons = RunButtons();
    std::vector<ui::Control*> operations(buttons.begin(), buttons.end());
    operations.insert(operations.end(),
                      {&StateLabel, &State, &MsgLabel, &Msg, &HypLabel, &HypMemo,
                       &StatisticOut, &Image1, &Image2, &WordList});
    Pager.AddPage("TabSheet1", "Операции", operations);
    Pager.AddPage("TabSheet2", "Настройки",
                  {&PreprocessingBox, &DetectorBox, &FeaturesBox, &RecognitionBox, &TestingBox});
    AddControl(Pager);
    ClientSized = true;
    ui::ApplyLooks(*this, kLooks);

    // N1 holds the settings save, settings load and exit items; N3 holds the items that act on the
    // dictionary and the selected word.
    N1.Add(N7);
    N1.Add(N8);
    N1.Add(N2);
    N3.Add(N4);
    N3.Add(N5);
    N3.Add(N6);
    N3.Add(N9);
    N3.Add(N10);
    MainMenu1.Add(N1);
    MainMenu1.Add(N3);
    SetMenu(MainMenu1);

    // Wraps a member handler in Guarded, so an exception it throws becomes message text.
    const auto bind = [this](auto& control, void (TMainForm::*handler)()) {
        control.OnClick = [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
    };
    bind(StartRec, &TMainForm::StartRecClick);
    bind(StopRec, &TMainForm::StopRecClick);
    bind(PatternButton, &TMainForm::PatternButtonClick);
    bind(StudyButton, &TMainForm::StudyButtonClick);
    bind(RecFileBtn, &TMainForm::RecFileBtnClick);
    // The add and replace buttons share one handler, which a flag tells apart.
    ChAddPBtn.OnClick = [this] { Guarded([this] { ChAddPBtnClick(false); }); };
    ChRepPBtn.OnClick = [this] { Guarded([this] { ChAddPBtnClick(true); }); };
    bind(BTestBtn, &TMainForm::BTestBtnClick);
    bind(RAccTestBtn, &TMainForm::RAccTestBtnClick);
    bind(N7, &TMainForm::N7Click);
    bind(N8, &TMainForm::N8Click);
    bind(N2, &TMainForm::N2Click);
    bind(N4, &TMainForm::CurDicSaveBtnClick);
    bind(N5, &TMainForm::BitBtn1Click);
    bind(N6, &TMainForm::N6Click);
    bind(N9, &TMainForm::N9Click);
    bind(N10, &TMainForm::N10Click);
    // Each setting edit commits when it loses focus, not on every keystroke.
    for (const SettingEdit& setting : SettingEdits()) {
        ui::Edit* edit = setting.edit;
        edit->OnExit = [this, edit] { Guarded([this, edit] { CommitSetting(*edit); }); };
    }
    // The combo index is 0-based and detectmean is 1-based. On a refused value the combo goes back
    // to the engine's value, and the rethrow lets Guarded show the message.
    DetectMeanBox.OnSelect = [this] {
        Guarded([this] {
            try {
                engine_->SetPageSetting("detectmean",
                                        std::to_string(DetectMeanBox.ItemIndex() + 1));
            } catch (const Failure&) {
                DetectMeanBox.SetItemIndex(engine_->PageSettings().detectmean - 1);
                throw;
            }
        });
    };
    // Closing the window ends the program as "Выход" does.
    OnClose = [this] {
        // Terminates the application before hiding the window.
        N2Click();
        Hide();
    };

    // The engine has entered state 1 and shown "нет"; the page shows the
    // settings it starts with.
    engine_->ShowSettings();
    Show();
}

// Stops capture and clears the patterns as the form goes away.
TMainForm::~TMainForm() { FormDestroy(); }

std::vector<ui::Button*> TMainForm::RunButtons() {
    return {&StartRec,  &StopRec,   &PatternButton, &StudyButton, &RecFileBtn,
            &ChAddPBtn, &ChRepPBtn, &BTestBtn,      &RAccTestBtn};
}

// The reading picks SettingText's mode: kInteger allows no fraction, kReal keeps a decimal, and
// kCutToInteger accepts a decimal but keeps its whole part.
std::vector<TMainForm::SettingEdit> TMainForm::SettingEdits() {
    return {
        {&BufAEdit, "BUF_A_LEN", Reading::kInteger},
        {&TreshEdit, "SUM_TRESHOLD", Reading::kReal},
        {&ZTreshEdit, "ZERO_CROSS_TRESHOLD", Reading::kCutToInteger},
        {&ExtendEdit, "BORDER_EXTEND", Reading::kCutToInteger},
        {&MinWLenEdit, "MIN_SPEECH_LEN", Reading::kInteger},
        {&MaxPLenEdit, "MAX_PAUSE_LEN", Reading::kInteger},
        {&FVStepEdit, "FRAME_STEP", Reading::kCutToInteger},
        {&CEdit, "REAL_BORDER", Reading::kInteger},
        {&RejectT, "REJECT_TRESHOLD", Reading::kReal},
        {&BVariEdit, "BORDER_VARIATION", Reading::kInteger},
    };
}

// Writes the engine's values into every edit, the reals through ShortestReal, and the combo at
// detectmean − 1.
void TMainForm::ShowSettingsPage(const RecogniserSettings& s) {
    BufAEdit.SetText(std::to_string(s.BUF_A_LEN));
    TreshEdit.SetText(ShortestReal(s.SUM_TRESHOLD));
    ZTreshEdit.SetText(std::to_string(s.ZERO_CROSS_TRESHOLD));
    ExtendEdit.SetText(std::to_string(s.BORDER_EXTEND));
    MinWLenEdit.SetText(std::to_string(s.MIN_SPEECH_LEN));
    MaxPLenEdit.SetText(std::to_string(s.MAX_PAUSE_LEN));
    FVStepEdit.SetText(std::to_string(s.FRAME_STEP));
    CEdit.SetText(std::to_string(s.REAL_BORDER));
    RejectT.SetText(ShortestReal(s.REJECT_TRESHOLD));
    BVariEdit.SetText(std::to_string(s.BORDER_VARIATION));
    DetectMeanBox.SetItemIndex(s.detectmean - 1);
}

// A refused text leaves the committed value, which the page shows again;
// a taken one shows as the engine holds it.
void TMainForm::CommitSetting(ui::Edit& edit) {
    // Searches for the edit by address; an edit not in the list commits nothing.
    for (const SettingEdit& setting : SettingEdits()) {
        if (setting.edit != &edit) continue;
        try {
            engine_->SetPageSetting(setting.key,
                                    SettingText(edit.Text(), setting.reading != Reading::kInteger,
                                                setting.reading == Reading::kCutToInteger));
        } catch (const Failure& failure) {
            // The refusal shows as a message and is not rethrown.
            engine_->ShowMessageText(failure.what());
        }
        // Redraws the whole page, so a refused text is replaced by the value the engine still
        // holds.
        ShowSettingsPage(engine_->PageSettings());
        return;
    }
}

// Catches anything derived from std::exception; other throws pass through.
void TMainForm::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        engine_->ShowMessageText(failure.what());
    }
}

void TMainForm::ShowModal(ui::Form& form) {
    // Without modalShows the form is closed instead of shown, so its entered flag keeps the false
    // value the caller set.
    if (modalShows) {
        modalShows->ShowModal(form);
    } else {
        form.Close();
    }
}

std::vector<std::string> TMainForm::OpenFiles(const ui::OpenFileDialog& dialog) {
    // Without fileDialogs the list is empty, which callers treat as a cancelled dialog.
    return fileDialogs ? fileDialogs->Open(dialog) : std::vector<std::string>{};
}

int TMainForm::SelectedWord() const { return WordList.ItemIndex(); }

void TMainForm::StartRecClick() { engine_->StartListening(); }

void TMainForm::StopRecClick() {
    // Stop is ignored in state 1.
    if (engine_->recogniserState != 1) engine_->StopListening();
}

void TMainForm::PatternButtonClick() {
    if (!engine_->Stopped()) return;
    const std::vector<std::string> files = OpenFiles(OpenWAV);
    if (!files.empty()) engine_->LoadPatterns(files);
}

void TMainForm::RecFileBtnClick() {
    if (!engine_->Stopped()) return;
    const std::vector<std::string> files = OpenFiles(OpenWAV);
    if (!files.empty()) engine_->RecogniseFiles(files);
}

void TMainForm::BTestBtnClick() { engine_->BorderTest(); }

void TMainForm::RAccTestBtnClick() { engine_->AccuracyTest(); }

// The nickname form closed without a nickname entered starts nothing.
void TMainForm::StudyButtonClick() {
    if (!engine_->Stopped()) return;
    LoginF.enteredNickname = false;
    ShowModal(LoginF);
    if (!LoginF.enteredNickname) return;
    SpeechLoader& store = engine_->speechLoader;
    // With FromFileC checked the word list comes from the first chosen file; otherwise dictation
    // needs at least one stored pattern.
    if (LoginF.FromFileC.Checked()) {
        const std::vector<std::string> files = OpenFiles(OpenDic);
        if (files.empty()) return;
        store.ReadWordList(files.front());
    } else if (engine_->patternCount == 0) {
        return;
    }
    // A list read from a file keeps its speaker folder beside the file.
    std::string folder;
    // A folder is asked for only when the dictionary is named "default"; cancelling the request
    // starts nothing.
    if (store.dictionaryName == "default") {
        folder = fileDialogs ? fileDialogs->ChooseFolder("куда поместить папку диктора") : "";
        if (folder.empty()) return;
    }
    engine_->StartDictation(folder);
}

void TMainForm::ChAddPBtnClick(bool replacing) {
    // Adding is refused when all kSlotCount slots are used; replacing needs a selected word.
    if (!replacing && engine_->patternCount == kSlotCount) return;
    if (!engine_->Stopped()) return;
    if (replacing) {
        const int selected = SelectedWord();
        if (selected < 0) return;
        // Replacing targets the selected slot; adding targets the next free slot, patternCount.
        engine_->currentPattern = static_cast<std::int16_t>(selected);
        engine_->replacePattern = 1;
    } else {
        engine_->currentPattern = engine_->patternCount;
        engine_->replacePattern = 0;
    }
    // A recording that does not start (a file run still on, no device) leaves
    // the slot's word and the pattern words as they were.
    SpeechLoader& store = engine_->speechLoader;
    // The slot's word and the pattern word set are copied before the dialog so they can be
    // restored; .at throws when the slot is past slotWords.
    const std::size_t slot = static_cast<std::size_t>(engine_->currentPattern);
    const std::string word = store.slotWords.at(slot);
    const std::set<std::string> words = store.patternWordSet;
    EnterWordForm.enteredWord = false;
    ShowModal(EnterWordForm);
    // They are restored only when a word was entered and the recording failed to start.
    if (EnterWordForm.enteredWord && !engine_->StartPatternRecording()) {
        store.slotWords[slot] = word;
        store.patternWordSet = words;
    }
}

void TMainForm::N7Click() {
    // An empty name means the save dialog was cancelled.
    const std::string chosen = fileDialogs ? fileDialogs->Save(SaveSettings) : "";
    if (!chosen.empty()) engine_->SaveSettingsFile(chosen);
}

void TMainForm::N8Click() {
    const std::vector<std::string> files = OpenFiles(OpenSettings);
    if (!files.empty()) engine_->LoadSettingsFile(files.front());
}

void TMainForm::N2Click() { application_.Terminate(); }

// The pattern words change on the capture thread while a run records, so
// they are written only once the recogniser has stopped. The window reports
// no failed save.
void TMainForm::CurDicSaveBtnClick() {
    if (!engine_->Stopped()) return;
    try {
        // A Failure from the save is dropped silently; any other exception still reaches Guarded.
        engine_->speechLoader.SaveCurrentDictionary();
    } catch (const Failure&) {
    }
}

void TMainForm::BitBtn1Click() { ShowModal(DForm); }

void TMainForm::N6Click() {
    const int selected = SelectedWord();
    // Deletes only when a word is selected.
    if (selected >= 0) engine_->DeleteWord(selected);
}

// Passes the selection as it stands, which is -1 when nothing is selected.
void TMainForm::N9Click() { engine_->ShowWord(SelectedWord()); }

void TMainForm::N10Click() { engine_->MarkBorders(); }

void TMainForm::FormDestroy() {
    // Listening stops before the patterns are cleared.
    engine_->StopListening();
    engine_->ClearPatterns();
}
