#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recogniser/engine.h"
#include "recogniser/settings.h"
#include "recogniser/small_forms.h"
#include "recogniser/window_sink.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/edit.h"
#include "ui/file_dialogs.h"
#include "ui/form.h"
#include "ui/group_box.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/memo.h"
#include "ui/menu.h"
#include "ui/modal.h"
#include "ui/page_control.h"

// The recogniser's main window "Ardemar": the page "Операции" with the nine
// run buttons, the state and message fields, the hypotheses and statistics,
// the two trace images and the word list; the page "Настройки" with the
// settings edits, each committed when editing ends; the menus "Настройки"
// and "Словарь". It owns the engine, the sink that shows the engine's state
// on these controls, and the three small forms.
class TMainForm : public ui::Form {
  public:
    // Builds the controls, the engine and the small forms, then shows the
    // settings, state 1 and the message "нет".
    explicit TMainForm(ui::Application& application);
    // Stops listening and clears the patterns before the engine goes.
    ~TMainForm() override;

    Engine& Recogniser() { return *engine_; }

    // ---- Handlers -------------------------------------------------------------
    void StartRecClick();
    void StopRecClick();
    void PatternButtonClick();
    void StudyButtonClick();
    void RecFileBtnClick();
    // Both "Добавление" and "Изменение"; `replacing` tells which was pressed.
    void ChAddPBtnClick(bool replacing);
    void BTestBtnClick();
    void RAccTestBtnClick();
    void N7Click();  // "Настройки" / "Сохранить..."
    void N8Click();  // "Настройки" / "Загрузить.."
    void N2Click();  // "Настройки" / "Выход"
    void CurDicSaveBtnClick();
    void BitBtn1Click();
    void N6Click();   // "Удалить слово"
    void N9Click();   // "Показать слово"
    void N10Click();  // "Правильные границы!"
    // Stops listening and empties the pattern store; the window's end.
    void FormDestroy();

    // The settings onto the page's edits and detector choice.
    void ShowSettingsPage(const RecogniserSettings& settings);
    // Commits the text of one settings edit (its key in the settings file).
    void CommitSetting(ui::Edit& edit);

    // Installed by the program after the forms are built; null in a bare
    // test: a modal form then counts as closed at once, a dialog as
    // cancelled, a box as not shown.
    ui::MessageBoxes* messageBoxes = nullptr;
    ui::ModalShows* modalShows = nullptr;
    ui::FileDialogs* fileDialogs = nullptr;

    // ---- Page "Операции" ------------------------------------------------------
    ui::Button StartRec{"StartRec", "Прослушивание"};
    ui::Button StopRec{"StopRec", "Остановка"};
    ui::Button PatternButton{"PatternButton", "Эталоны"};
    ui::Button StudyButton{"StudyButton", "Обучение"};
    ui::Button RecFileBtn{"RecFileBtn", "Распознавание"};
    ui::Button ChAddPBtn{"ChAddPBtn", "Добавление"};
    ui::Button ChRepPBtn{"ChRepPBtn", "Изменение"};
    ui::Button BTestBtn{"BTestBtn", "Тест границ"};
    ui::Button RAccTestBtn{"RAccTestBtn", "Тест точности"};
    ui::Label StateLabel{"StateLabel"};
    ui::Label State{"State"};
    ui::Label MsgLabel{"MsgLabel"};
    ui::Label Msg{"Msg"};
    ui::Label HypLabel{"HypLabel"};
    ui::Memo HypMemo{"HypMemo"};
    ui::Memo StatisticOut{"StatisticOut"};
    ui::Image Image1;
    ui::Image Image2;
    ui::ListBox WordList{"WordList"};

    // ---- Page "Настройки" -----------------------------------------------------
    ui::Label BufALabel{"BufALabel"};
    ui::Edit BufAEdit{"BufAEdit"};
    ui::Label TreshLabel{"TreshLabel"};
    ui::Edit TreshEdit{"TreshEdit"};
    ui::Label ZTreshLabel{"ZTreshLabel"};
    ui::Edit ZTreshEdit{"ZTreshEdit"};
    ui::Label ExtendLabel{"ExtendLabel"};
    ui::Edit ExtendEdit{"ExtendEdit"};
    ui::Label MinWLenLabel{"MinWLenLabel"};
    ui::Edit MinWLenEdit{"MinWLenEdit"};
    ui::Label MaxPLenLabel{"MaxPLenLabel"};
    ui::Edit MaxPLenEdit{"MaxPLenEdit"};
    ui::Label DetectMeanLabel{"DetectMeanLabel"};
    ui::ComboBox DetectMeanBox{"DetectMeanBox"};
    ui::Label FVStepLabel{"FVStepLabel"};
    ui::Edit FVStepEdit{"FVStepEdit"};
    ui::Label CLabel{"CLabel"};
    ui::Edit CEdit{"CEdit"};
    ui::Label RejectLabel{"RejectLabel"};
    ui::Edit RejectT{"RejectT"};
    ui::Label BVariLabel{"BVariLabel"};
    ui::Edit BVariEdit{"BVariEdit"};
    ui::GroupBox PreprocessingBox;
    ui::GroupBox DetectorBox;
    ui::GroupBox FeaturesBox;
    ui::GroupBox RecognitionBox;
    ui::GroupBox TestingBox;

    ui::PageControl Pager{"Pager"};

    // ---- Main menu --------------------------------------------------------------
    ui::MainMenu MainMenu1{"MainMenu1"};
    ui::MenuItem N1{"N1", "Настройки"};
    ui::MenuItem N7{"N7", "Сохранить..."};
    ui::MenuItem N8{"N8", "Загрузить.."};
    ui::MenuItem N2{"N2", "Выход"};
    ui::MenuItem N3{"N3", "Словарь"};
    ui::MenuItem N4{"N4", "Сохранить..."};
    ui::MenuItem N5{"N5", "Составить..."};
    ui::MenuItem N6{"N6", "Удалить слово"};
    ui::MenuItem N9{"N9", "Показать слово"};
    ui::MenuItem N10{"N10", "Правильные границы!"};

    // ---- Dialogs ------------------------------------------------------------------
    ui::OpenFileDialog OpenWAV{"OpenWAV", "звукозаписи (*.wav)", "*.wav", true};
    ui::OpenFileDialog OpenDic{"OpenDic", "файлы словаря (*.txt)", "*.txt"};
    ui::OpenFileDialog OpenSettings{"OpenSettings", "файлы настроек (*.txt)", "*.txt"};
    ui::SaveFileDialog SaveSettings{"SaveSettings", "файл настроек (*.txt)", "*.txt", ""};

    // The nine run buttons, in the order of the page.
    std::vector<ui::Button*> RunButtons();

  private:
    // A settings edit with its key and how its text is read.
    enum class Reading { kInteger, kReal, kCutToInteger };
    struct SettingEdit {
        ui::Edit* edit;
        const char* key;
        Reading reading;
    };
    std::vector<SettingEdit> SettingEdits();

    // Runs a handler; a failure it throws becomes the message.
    void Guarded(const std::function<void()>& handler);
    void ShowModal(ui::Form& form);
    std::vector<std::string> OpenFiles(const ui::OpenFileDialog& dialog);
    // The selected line of the word list, -1 for none.
    int SelectedWord() const;

    ui::Application& application_;
    WindowSink sink_;
    std::unique_ptr<Engine> engine_;

  public:
    // ---- The small forms, built after the engine ---------------------------------
    TLoginF LoginF;
    TDForm DForm;
    TEnterWordForm EnterWordForm;
};
