/*
 * Runs the interactive recording of a speech base. BuildSpeechBase checks its indices, points both
 * forms at the chosen speaker and dictionary, creates a speech-file list by command and shows the
 * speaker form modally. The speaker form's Next checks the typed data, creates the directory
 * folder/nickname_dictionary and opens the dictation form modally from inside its own handler. The
 * dictation form draws words at random until each word has had its repeat count of takes, and each
 * take becomes a speech file processed and saved through typed command lines. A NotOnScreen raised
 * in a handler is kept in notShown_, the forms are hidden, and ShowModal rethrows it once the
 * modal show returns, so it fails the command.
 */
#include "speechbase/dictation_forms.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>

#include "console/composable_name.h"
#include "console/failure.h"
#include "console/workspace.h"
#include "platform/cp1251.h"
#include "speech/microphone.h"
#include "speech/player.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speechbase/speech_base.h"
#include "ui/look.h"
#include "ui/modal.h"

namespace {

using ui::At;

using namespace ui::paint;

// Without a message-box service the text is shown nowhere, so every refusal below then just
// returns.
void Inform(Workspace& workspace, const std::string& text, const std::string& caption) {
    if (workspace.messageBoxes) workspace.messageBoxes->Inform(text, caption);
}

// Without a front end that runs modal windows the user has closed the form
// at once. The forms run inside "build speech base"; the commands they issue
// are the user's, not lines of a batch.
void RunModal(Workspace& workspace, ui::Form& form) {
    if (workspace.modalShows) {
        workspace.console.RunApart([&] { workspace.modalShows->ShowModal(form); });
    } else {
        // No click handler of a form closed this way ever runs, so no directory or speech file is
        // created.
        form.Close();
    }
}

// Runs a handler of the forms; a failure shows in the "ошибка" box. A form
// that did not come on screen fails the command instead.
void ShowingFailures(Workspace& workspace, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const ui::NotOnScreen&) {
        // Passed on unchanged; NextClick and Guarded catch it and keep it in notShown_.
        throw;
    } catch (const std::exception& failure) {
        // Any other failure ends only the handler; the form stays up, so the user can correct the
        // input and press again.
        Inform(workspace, failure.what(), kErrorCaption);
    }
}

// Used for the nickname and the name, which become parts of directory and WAV file names: "a b"
// becomes "a_b".
void ReplaceBlanks(std::string& text) { std::replace(text.begin(), text.end(), ' ', '_'); }

// Every text of the speaker form in Fixedsys. Labels stand left of their
// boxes; the sex box, which has no label, shares a line with the age.
const ui::StatedLook kDictorLooks[] = {
    {"DictorForm", ui::Unplaced().With({"Fixedsys", 11, false, ui::Charset::Russian, ui::kBlack})},
    {"Label1", At(8, 8)},
    {"SurnameL", At(16, 36)},
    {"SurnameEdit", At(176, 32, 225, 21)},
    {"NameL", At(16, 64)},
    {"NameEdit", At(176, 60, 225, 21)},
    {"PatronymicL", At(16, 92)},
    {"PatronymicEdit", At(176, 88, 225, 21)},
    {"Label2", At(8, 124)},
    {"PseudonymeL", At(16, 152)},
    {"PseudonymeEdit", At(176, 148, 225, 21)},
    {"Label3", At(8, 184)},
    {"NationalL", At(16, 212)},
    {"NationalEdit", At(176, 208, 225, 21)},
    {"BirthplaceL", At(16, 240)},
    {"BirthplaceEdit", At(176, 236, 225, 21)},
    {"EducationL", At(16, 268)},
    {"EducationEdit", At(176, 264, 225, 21)},
    {"GenderEdit", At(16, 292, 130, 21)},
    {"AgeL", At(176, 296)},
    {"AgeEdit", At(240, 292, 60, 21)},
    {"MicrophoneL", At(16, 324)},
    {"MicrophoneEdit", At(176, 320, 225, 21)},
    {"ACDCL", At(16, 352)},
    {"ACDCEdit", At(176, 348, 225, 21)},
    {"Label4", At(8, 384)},
    {"Next", At(158, 408, 100, 25)},
};

// The instruction on top, the word in large bold letters, the recording
// below it and the buttons in a row under the recording.
const ui::StatedLook kDicLooks[] = {
    {"DicForm", ui::Unplaced().With({"Arial", 11, false, ui::Charset::Russian, ui::kBlack})},
    {"Label1", At(20, 8)},
    {"Label2", At(20, 52)},
    {"WordL", At(90, 40).With({"Arial", 24, true, ui::Charset::Russian, ui::kBlack})},
    {"Speech", At(20, 80, 600, 150)},
    {"Record", At(20, 244, 120, 25)},
    {"Play", At(150, 244, 120, 25)},
    {"Next", At(380, 244, 110, 25)},
    {"FinishButton", At(500, 244, 120, 25)},
};

}  // namespace

TDictorForm::TDictorForm(Workspace& workspace)
    : ui::Form("DictorForm", "Данные диктора", 0, 0, 417, 445), workspace_(workspace) {
    Label1.SetCaption("  Как минимум одно из данных полей должно быть заполнено:");
    SurnameL.SetCaption("Фамилия");
    NameL.SetCaption("Имя");
    PatronymicL.SetCaption("Отчество");
    Label2.SetCaption("Обязательное поле:");
    PseudonymeL.SetCaption("Псевдоним");
    Label3.SetCaption("  Другие поля:");
    NationalL.SetCaption("Национальность ");
    BirthplaceL.SetCaption("Место рождения ");
    EducationL.SetCaption("Образование");
    // Gender starts with these two fixed items, the first selected; FormShow appends the
    // registered speakers' values after them.
    GenderEdit.SetItems({"мужской", "женский"});
    GenderEdit.SetItemIndex(0);
    AgeL.SetCaption("Возраст");
    MicrophoneL.SetCaption("Модель микрофона");
    ACDCL.SetCaption("Тип звуковой платы");
    Label4.SetCaption("Прежде чем нажимать \"Далее\", включите и настройте микрофон");
    AddControls({&Label1,      &SurnameL,       &SurnameEdit,  &NameL,       &NameEdit,
                 &PatronymicL, &PatronymicEdit, &Label2,       &PseudonymeL, &PseudonymeEdit,
                 &Label3,      &NationalL,      &NationalEdit, &BirthplaceL, &BirthplaceEdit,
                 &EducationL,  &EducationEdit,  &GenderEdit,   &AgeL,        &AgeEdit,
                 &MicrophoneL, &MicrophoneEdit, &ACDCL,        &ACDCEdit,    &Label4,
                 &Next});
    ClientSized = true;
    Position = ui::WindowPosition::ScreenCentre;
    StaysOnTop = true;
    ui::ApplyLooks(*this, kDictorLooks);
    Next.OnClick = [this] { NextClick(); };
    // Created hidden; it comes up only through ShowModal.
    Hide();
}

void TDictorForm::ShowModal() {
    // Shown by the modal show alone, so that its window comes on screen once.
    FormShow();
    RunModal(workspace_, *this);
    // std::exchange clears the stored failure, so a later show of the same form does not rethrow
    // it again.
    if (notShown_) std::rethrow_exception(std::exchange(notShown_, nullptr));
}

void TDictorForm::FormShow() {
    // Each registered speaker across all speaker lists adds one item to each box, so a box can
    // offer the same value several times; the education box gets none.
    for (const auto& list : workspace_.speakerLists) {
        for (const auto& speaker : list->speakers) {
            NameEdit.AddItem(speaker->name);
            SurnameEdit.AddItem(speaker->surname);
            PatronymicEdit.AddItem(speaker->patronymic);
            PseudonymeEdit.AddItem(speaker->nickname);
            NationalEdit.AddItem(speaker->nationality);
            BirthplaceEdit.AddItem(speaker->birthplace);
            GenderEdit.AddItem(speaker->sex);
            MicrophoneEdit.AddItem(speaker->microphone);
            ACDCEdit.AddItem(speaker->soundCard);
        }
    }
}

void TDictorForm::NextClick() {
    try {
        // Register shows ordinary failures itself; only NotOnScreen reaches this handler.
        Register();
    } catch (const ui::NotOnScreen&) {
        // A handler runs inside the window's events: the command fails
        // with it once this form's modal show has ended.
        notShown_ = std::current_exception();
        // Hiding the form ends the speaker step; ShowModal rethrows the stored failure after
        // RunModal returns.
        Hide();
    }
}

void TDictorForm::Register() {
    ShowingFailures(workspace_, [this] {
        // At least one of the three name boxes must hold text; a refusal returns with the form
        // still up and nothing stored.
        if (SurnameEdit.Text().empty() && NameEdit.Text().empty() &&
            PatronymicEdit.Text().empty()) {
            Inform(workspace_, "хотя бы одно поле должно быть заполнено", kBadInputCaption);
            return;
        }
        if (PseudonymeEdit.Text().empty()) {
            Inform(workspace_, "поле псевдонима заполняется обязательно", kBadInputCaption);
            return;
        }
        // The dictionary was set by BuildSpeechBase before this form was shown.
        TDicForm& dicForm = *workspace_.dicForm;
        // Every name that becomes part of a file name is checked before
        // anything is stored or created.
        std::string nickname = PseudonymeEdit.Text();
        ReplaceBlanks(nickname);
        // The nickname and dictionary name form the directory name, and each dictionary word
        // starts a WAV file name in NextWord, so all of them are checked.
        std::vector<std::string> parts{nickname, dicForm.dict->name};
        for (const auto& entry : dicForm.dict->words) parts.push_back(entry.first);
        for (const std::string& part : parts) {
            if (!IsFileNamePart(part)) {
                Inform(workspace_, "не годится для имени файла: " + part, kBadInputCaption);
                return;
            }
        }
        // The speech base goes into a folder the user chooses, never beside
        // the program.
        const std::string folder = workspace_.fileDialogs
                                       ? workspace_.fileDialogs->ChooseFolder("Папка речевой базы")
                                       : std::string();
        // An empty result means the user cancelled or there is no dialog service; nothing has been
        // changed yet, so the form stays as it was.
        if (folder.empty()) return;
        // A failure thrown here shows in the error box before the speaker object is written,
        // leaving it untouched.
        CheckComposableName(folder);

        // This speaker object is shared with the dictation form, since BuildSpeechBase sets both
        // pointers, so what is written here is what each take's speech file receives.
        SpeechBaseDictor& speaker = *dictor;
        speaker.name = NameEdit.Text();
        speaker.surname = SurnameEdit.Text();
        speaker.patronymic = PatronymicEdit.Text();
        speaker.nickname = PseudonymeEdit.Text();
        // With no first name the name is built from the others: surname "A B" and patronymic "C"
        // give "A B_C", then "A_B_C" after ReplaceBlanks; an empty patronymic leaves a trailing
        // underscore.
        if (speaker.name.empty()) speaker.name = speaker.surname + "_" + speaker.patronymic;
        ReplaceBlanks(speaker.name);
        ReplaceBlanks(speaker.nickname);
        speaker.nationality = NationalEdit.Text();
        speaker.birthplace = BirthplaceEdit.Text();
        speaker.sex = GenderEdit.Text();
        speaker.age = AgeEdit.Value();
        speaker.microphone = MicrophoneEdit.Text();
        speaker.soundCard = ACDCEdit.Text();

        // For folder "F", nickname "n" and dictionary "d" this is "F/n_d"; dictorDirectory keeps
        // it without a trailing separator.
        const std::string directory = folder + "/" + speaker.nickname + "_" + dicForm.dict->name;
        // The texts are CP1251 and the path is converted to UTF-8 for mkdir. mkdir also fails on
        // an existing directory, so the same speaker and dictionary need another folder or the old
        // directory removed.
        const bool created = mkdir(Cp1251ToUtf8(directory).c_str(), 0777) == 0;
        // The form is hidden whether or not the directory was made; on failure the thrown message
        // then appears in the error box.
        Hide();
        if (!created)
            throw Failure(
                "не удается создать директорию, проверьте доступность на запись\n"
                "возможно, директория уже существует - удалите");
        dicForm.dictorDirectory = directory;
        // The dictation runs nested inside this click handler; a NotOnScreen from it passes
        // through ShowingFailures to NextClick.
        dicForm.ShowModal();
    });
}

// Speech is only referenced, not owned; this form paints it white between takes.
TDicForm::TDicForm(Workspace& workspace, ui::Image& speech)
    : ui::Form("DicForm", "Диктовка базы", 0, 0, 640, 280), Speech(speech), workspace_(workspace) {
    Label1.SetCaption(
        "Нажмите \"Запись\", когда будете готовы, и произнесите слово, показанное ниже,\n"
        "немного помолчав перед ним; чтобы остановить запись, нажмите \"Запись\" ещё раз");
    Label2.SetCaption("СЛОВО: ");
    AddControls({&Label1, &Label2, &WordL, &Speech, &Record, &Next, &Play, &FinishButton});
    Border = ui::BorderStyle::ToolWindow;
    ClientSized = true;
    Position = ui::WindowPosition::ScreenCentre;
    StaysOnTop = true;
    ui::ApplyLooks(*this, kDicLooks);
    // Record, Next and Play run through Guarded, so their failures show in a box and a NotOnScreen
    // ends the dictation; Finish only hides the forms.
    Record.OnClick = [this] { Guarded([this] { RecordSClick(); }); };
    Next.OnClick = [this] { Guarded([this] { NextClick(); }); };
    Play.OnClick = [this] { Guarded([this] { PlayClick(); }); };
    FinishButton.OnClick = [this] { FinishButtonClick(); };
    // Closing the window ends the dictation.
    OnClose = [this] { CloseBoth(); };
    Hide();
    // Each hiding, by Finish, by closing the window or by CloseBoth, releases the player and the
    // microphone through FormDestroy.
    Subscribe([this](ui::Control&, ui::Change change) {
        if (change == ui::Change::Visibility && !Visible()) Guarded([this] { FormDestroy(); });
    });
}

void TDicForm::Guarded(const std::function<void()>& handler) {
    try {
        ShowingFailures(workspace_, handler);
    } catch (const ui::NotOnScreen&) {
        // As on the speaker form: the dictation ends, and the command fails
        // once the modal shows have ended.
        notShown_ = std::current_exception();
        // ShowModal rethrows the stored failure after RunModal returns, and from there it reaches
        // the speaker form's NextClick.
        CloseBoth();
    }
}

void TDicForm::ShowModal() {
    // The dictation starts as the modal show puts the form up, after its
    // window: shown once, the window comes on screen once, as a modal one.
    bool started = false;
    // A one-shot subscriber: std::exchange lets FormShow run only the first time the form turns
    // visible in this show, so NextWord's own Show() cannot restart the word list.
    const int start = Subscribe([this, &started](ui::Control&, ui::Change change) {
        if (change == ui::Change::Visibility && Visible() && !std::exchange(started, true))
            Guarded([this] { FormShow(); });
    });
    try {
        RunModal(workspace_, *this);
    } catch (...) {
        // The subscriber captures the local flag by reference, so it must be removed on every
        // exit, also when RunModal throws.
        Unsubscribe(start);
        throw;
    }
    Unsubscribe(start);
    if (notShown_) std::rethrow_exception(std::exchange(notShown_, nullptr));
}

void TDicForm::FormShow() {
    // A dictation starts afresh: no words of an earlier one, not recording.
    wordList.clear();
    recording = false;
    Record.SetCaption("Запись");
    // Each dictionary word gets repeatCount takes; with a count of 0, NextWord ends the dictation
    // at once.
    for (const auto& entry : dict->words) wordList.emplace_back(entry.first, repeatCount);
    NextWord();
}

void TDicForm::NextWord() {
    ClosePlayer();
    const auto n = static_cast<std::int32_t>(wordList.size());
    const auto count = [this](std::int32_t i) {
        return wordList[static_cast<std::size_t>(i)].second;
    };
    // The start is drawn from 0 to n - 2: the last word is reached only by
    // the scan.
    std::int32_t i = n > 1 ? std::rand() % (n - 1) : 0;
    while (i >= 0 && i < n && count(i) <= 0) ++i;
    // A scan that ran past the end stops at the last word. Example with takes {1, 0, 0}: a start
    // of 1 scans to 3 and is clamped to 2, whose count is 0, so the rescan below from 0 picks word
    // 0.
    if (i >= n) i = n - 1;
    // Standing on a last word with no takes left means nothing was found after the random start;
    // the search restarts from the first word.
    if (n > 0 && i == n - 1 && count(n - 1) == 0) {
        i = 0;
        while (i < n && count(i) <= 0) ++i;
    }
    if (i >= n) i = n - 1;
    // After the rescan, an empty word can only be reached when no word has takes left, or when the
    // dictionary is empty; either ends the dictation.
    if (n == 0 || (i == n - 1 && count(n - 1) == 0)) {
        Inform(workspace_, "Спасибо за вашу работу!", "Ввод базы закончен");
        CloseBoth();
        return;
    }
    auto& [word, left] = wordList[static_cast<std::size_t>(i)];
    WordL.SetCaption(word);
    // The count left after this take names the file: with 2 takes of "w" the first is w1_..., the
    // second w0_..., so takes never share a name.
    --left;
    PaintWhite();
    // Next stays off until this word's take has been recorded and stored.
    Next.SetEnabled(false);

    const std::string wavPath =
        dictorDirectory + "/" + word + std::to_string(left) + "_" + dictor->nickname + ".wav";
    // A command that yields no index leaves -1; CurrentFile then throws, Guarded shows it, and the
    // microphone is not opened.
    speechFileIndex = IssueCommand(workspace_, ">create speechfile in speechlist " +
                                                   std::to_string(speechListIndex) + " " + wavPath)
                          .value_or(-1);

    SpeechFile& file = CurrentFile();
    file.Clear();
    file.name = wavPath;
    file.tag.attachedFile = wavPath;
    // The file is set up empty for a 16-bit recording at 22050 Hz; the take's raw bytes arrive
    // when recording stops.
    file.tag.bitsPerSample = 16;
    file.tag.sampleRate = 22050;
    file.loaded = true;
    file.rawBytes.clear();
    file.formats = {kPcmBytesFormat};
    file.history = "надиктовано\n";
    // Each take's file records the speaker's data from the shared speaker object.
    file.dictor = dictor->nickname;
    file.dictorName = dictor->name;
    file.dictorSurname = dictor->surname;
    file.dictorPatronymic = dictor->patronymic;
    file.dictorNation = dictor->nationality;
    file.dictorBirthplace = dictor->birthplace;
    file.dictorGender = dictor->sex;
    file.dictorAge = dictor->age;
    file.microphone = dictor->microphone;
    file.soundcard = dictor->soundCard;
    file.words.push_back(word);

    // The microphone is opened for each word; FormDestroy closes it when the form is hidden.
    workspace_.microphone->Open();
    Show();
    BringToFront();
}

void TDicForm::RecordSClick() {
    ClosePlayer();
    SpeechFile& file = CurrentFile();
    // The button toggles: the first press starts a take, the next press stops and stores it.
    if (!recording) {
        // A fresh take replaces any earlier one of this word: its bytes and the picture are
        // cleared.
        file.rawBytes.clear();
        PaintWhite();
        // A microphone that fails leaves the form as it was.
        workspace_.microphone->Start();
        recording = true;
        Record.SetCaption("Стоп");
        Next.SetEnabled(false);
        return;
    }
    Microphone& microphone = *workspace_.microphone;
    microphone.Stop();
    // The collected bytes become the file's raw bytes; the microphone's buffer is cleared
    // afterwards, so the next take starts empty.
    const std::vector<std::uint8_t> recorded = microphone.Collect();
    file.rawBytes.assign(recorded.begin(), recorded.end());
    microphone.Clear();
    // Old samples are dropped and the format set back to PCM bytes, so nothing of an earlier take
    // remains before the commands below process the file.
    file.samples.clear();
    file.formats = {kPcmBytesFormat};
    const std::string indices =
        std::to_string(speechListIndex) + " " + std::to_string(speechFileIndex);
    // The commands run in this order: convert the bytes, clean the record, draw the diagram on the
    // freshly cleared picture, then save the WAV file to the take's path and its attach file.
    Issue(">convert speech  " + indices + " 1 2");
    Issue(">clean record ");
    PaintWhite();
    Issue(">diagram speech record " + indices);
    Issue(">save speechfile " + indices + " " + file.tag.attachedFile);
    Issue(">save attach simple " + indices);
    recording = false;
    Record.SetCaption("Запись");
    // The take is stored, so the user may move on to the next word or record this one again.
    Next.SetEnabled(true);
}

void TDicForm::PlayClick() {
    // playerFileName marks the player as in use; ClosePlayer only clears it.
    playerFileName = CurrentFile().tag.attachedFile;
    PlayWavFile(*workspace_.player, playerFileName);
}

void TDicForm::FinishButtonClick() { CloseBoth(); }

void TDicForm::FormDestroy() {
    ClosePlayer();
    // Without a microphone there is nothing to release; the player name has still been cleared.
    if (!workspace_.microphone) return;
    Microphone& microphone = *workspace_.microphone;
    microphone.Stop();
    microphone.Clear();
    microphone.Close();
}

void TDicForm::CloseBoth() {
    // Hiding this form triggers FormDestroy through the subscriber set in the constructor.
    Hide();
    workspace_.dictorForm->Hide();
}

SpeechFile& TDicForm::CurrentFile() {
    auto& lists = workspace_.speechFileLists;
    // Both indices come from command results and may be -1; a bad one throws here instead of
    // indexing out of range.
    if (speechListIndex < 0 || static_cast<std::size_t>(speechListIndex) >= lists.size())
        throw Failure("неправильный индекс списка файлов");
    auto& files = lists[static_cast<std::size_t>(speechListIndex)]->files;
    if (speechFileIndex < 0 || static_cast<std::size_t>(speechFileIndex) >= files.size())
        throw Failure("неправильный индекс речевого файла");
    return *files[static_cast<std::size_t>(speechFileIndex)];
}

void TDicForm::PaintWhite() { Speech.Picture().Fill(kWhite); }

// The index the command may return is dropped.
void TDicForm::Issue(const std::string& line) { IssueCommand(workspace_, line); }

void BuildSpeechBase(Workspace& workspace, const std::string& speechListName,
                     std::int32_t repeatCount, std::int32_t dictorListIndex,
                     std::int32_t dictorIndex, std::int32_t dictListIndex, std::int32_t dictIndex) {
    // Each index must lie in [0, size). All of them, and the repeat count, are checked before
    // either form is changed, so a refused command leaves the forms as they were.
    const auto within = [](std::int32_t index, std::size_t size) {
        return index >= 0 && static_cast<std::size_t>(index) < size;
    };
    auto& dictLists = workspace.speechDictLists;
    if (!within(dictListIndex, dictLists.size())) throw Failure("неверный индекс списка словарей");
    auto& dicts = dictLists[static_cast<std::size_t>(dictListIndex)]->dicts;
    if (!within(dictIndex, dicts.size())) throw Failure("неверный индекс словаря РБД");
    auto& speakerLists = workspace.speakerLists;
    if (!within(dictorListIndex, speakerLists.size()))
        throw Failure("неверный индекс списка дикторов");
    auto& speakers = speakerLists[static_cast<std::size_t>(dictorListIndex)]->speakers;
    if (!within(dictorIndex, speakers.size())) throw Failure("неверный индекс диктора");
    if (repeatCount < 0) throw Failure("неверное число повторений");

    TDictorForm& dictorForm = *workspace.dictorForm;
    TDicForm& dicForm = *workspace.dicForm;
    // Both forms point at the same speaker object, so the data typed on the speaker form are the
    // ones the dictation writes into each take.
    dictorForm.dictor = dicForm.dictor = speakers[static_cast<std::size_t>(dictorIndex)].get();
    dicForm.dict = dicts[static_cast<std::size_t>(dictIndex)].get();
    dicForm.repeatCount = repeatCount;

    // Without a returned index the list index is -1; the failure then shows only when the first
    // take's file is looked up.
    dicForm.speechListIndex =
        IssueCommand(workspace, ">create speechlist " + speechListName).value_or(-1);
    dictorForm.ShowModal();
}
