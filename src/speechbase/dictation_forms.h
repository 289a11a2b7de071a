#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/spin_edit.h"

class Workspace;
class SpeechBaseDict;
class SpeechBaseDictor;
class SpeechFile;

// The speaker form "Данные диктора": the speaker's personal data, typed or
// chosen among those of the registered speakers, and the folder of the
// speech base, inside which Next creates the speaker's recording directory
// before it starts the dictation.
class TDictorForm : public ui::Form {
  public:
    explicit TDictorForm(Workspace& workspace);

    // Shows the form modally; returns when it is closed. Fails with
    // NotOnScreen when a window of the dictation did not come on screen.
    void ShowModal();
    // Appends the data of every registered speaker to the boxes' items.
    void FormShow();
    // Checks and stores the data, creates the recording directory and runs
    // the dictation. Failures show in the "ошибка" box.
    void NextClick();

    // The speaker being registered; set by "build speech base".
    SpeechBaseDictor* dictor = nullptr;

    ui::Label Label1{"Label1"};
    ui::Label SurnameL{"SurnameL"};
    ui::ComboBox SurnameEdit{"SurnameEdit", true};
    ui::Label NameL{"NameL"};
    ui::ComboBox NameEdit{"NameEdit", true};
    ui::Label PatronymicL{"PatronymicL"};
    ui::ComboBox PatronymicEdit{"PatronymicEdit", true};
    ui::Label Label2{"Label2"};
    ui::Label PseudonymeL{"PseudonymeL"};
    ui::ComboBox PseudonymeEdit{"PseudonymeEdit", true};
    ui::Label Label3{"Label3"};
    ui::Label NationalL{"NationalL"};
    ui::ComboBox NationalEdit{"NationalEdit", true};
    ui::Label BirthplaceL{"BirthplaceL"};
    ui::ComboBox BirthplaceEdit{"BirthplaceEdit", true};
    ui::Label EducationL{"EducationL"};
    ui::ComboBox EducationEdit{"EducationEdit", true};
    ui::ComboBox GenderEdit{"GenderEdit"};
    ui::Label AgeL{"AgeL"};
    ui::SpinEdit AgeEdit{"AgeEdit", 4, 100, 14};
    ui::Label MicrophoneL{"MicrophoneL"};
    ui::ComboBox MicrophoneEdit{"MicrophoneEdit", true};
    ui::Label ACDCL{"ACDCL"};
    ui::ComboBox ACDCEdit{"ACDCEdit", true};
    ui::Label Label4{"Label4"};
    ui::Button Next{"Next", "Далее.."};

  private:
    void Register();

    Workspace& workspace_;
    // The dictation form did not come on screen.
    std::exception_ptr notShown_;
};

// The dictation form "Диктовка базы": shows one word of the dictionary at a
// time, records it from the microphone on Record / Stop and stores the take
// as a speech file, its WAV file and its attach file through typed command
// lines.
class TDicForm : public ui::Form {
  public:
    // `speech` is the diagram place 11, which this form shows.
    TDicForm(Workspace& workspace, ui::Image& speech);

    // Shows the form modally; returns when it is closed. Fails with
    // NotOnScreen when a window of the dictation did not come on screen.
    void ShowModal();
    // Fills the word list afresh, each word with the repeat count, and shows
    // the first word.
    void FormShow();
    // Draws the next word with takes left, or ends the dictation.
    void NextWord();
    // Starts or stops the recording of the current word.
    void RecordSClick();
    void NextClick() { NextWord(); }
    // Plays the current word's WAV file as it is on the disk.
    void PlayClick();
    // Closes this form and the speaker form.
    void FinishButtonClick();
    // On hiding: the player stops and the microphone is released.
    void FormDestroy();

    // Set by "build speech base".
    SpeechBaseDict* dict = nullptr;
    SpeechBaseDictor* dictor = nullptr;
    std::int32_t repeatCount = 0;
    std::int32_t speechListIndex = -1;
    // Set for every word.
    std::int32_t speechFileIndex = -1;
    // Set by the speaker form; no trailing separator.
    std::string dictorDirectory;
    // The words with their remaining takes.
    std::vector<std::pair<std::string, std::int32_t>> wordList;
    // The Record button's toggle: a recording is running.
    bool recording = false;
    // The media player: the file it was given last; empty when closed.
    std::string playerFileName;

    ui::Label Label1{"Label1"};
    ui::Label Label2{"Label2"};
    ui::Label WordL{"WordL"};
    ui::Image& Speech;
    ui::Button Record{"Record", "Запись"};
    ui::Button Next{"Next", "Далее.."};
    ui::Button Play{"Play", "Прослушать"};
    ui::Button FinishButton{"FinishButton", "Закончить"};

  private:
    SpeechFile& CurrentFile();
    void ClosePlayer() { playerFileName.clear(); }
    void PaintWhite();
    void Issue(const std::string& line);
    // Runs a handler; a failure shows in the "ошибка" box. A window that
    // does not come on screen ends the dictation.
    void Guarded(const std::function<void()>& handler);
    void CloseBoth();

    Workspace& workspace_;
    // A window of the dictation did not come on screen.
    std::exception_ptr notShown_;
};

// The captions of the box of a failure and of the boxes of a refused input.
inline constexpr const char* kErrorCaption = "ошибка";
inline constexpr const char* kBadInputCaption = "некорректный ввод";

// "build speech base" <list name> <repeat count> <speaker list> <speaker>
// <dictionary list> <dictionary>: checks the indices and the count, creates
// the speech-file list and runs the speaker form modally.
void BuildSpeechBase(Workspace& workspace, const std::string& speechListName,
                     std::int32_t repeatCount, std::int32_t dictorListIndex,
                     std::int32_t dictorIndex, std::int32_t dictListIndex, std::int32_t dictIndex);
