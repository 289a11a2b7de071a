#pragma once

#include "ui/button.h"
#include "ui/edit.h"
#include "ui/file_dialogs.h"
#include "ui/form.h"
#include "ui/group_box.h"
#include "ui/label.h"
#include "ui/memo.h"
#include "ui/modal.h"

class Engine;

// The recogniser's three small forms. Each is built once with the main
// window, shown modally by its handlers (the caller's ModalShows) and closes
// itself with Hide(). The boxes and dialogs are the window's, handed over by
// reference to its pointers, which the program sets after the forms are
// built; a null one means none: a box is not shown, a dialog counts as
// cancelled.

// The nickname form of a dictation: the speaker's nickname, and whether the
// word list comes from the loaded patterns or from a file.
class TLoginF : public ui::Form {
  public:
    TLoginF(Engine& engine, ui::MessageBoxes*& boxes);

    // Enter with a nickname that may be part of a file name makes it the
    // store's nickname, rebuilds the word list from the slots when
    // "текущий" is chosen and closes the form. An empty nickname, or one that
    // cannot be part of a file name, is refused with a box and the form stays.
    // Other keys are left to the edit.
    void NikEditKeyPress(char& key);

    // Set when Enter closed the form this time; the caller clears it before
    // the show.
    bool enteredNickname = false;

    ui::Label Attention{"Attention"};
    ui::Edit NikEdit{"NikEdit"};
    ui::Label StaticText1{"StaticText1"};
    ui::RadioButton DicFromMemC{"DicFromMemC", "текущий"};
    ui::RadioButton FromFileC{"FromFileC", "из файла"};
    ui::GroupBox RG{"RG", "", {&StaticText1, &DicFromMemC, &FromFileC}};

  private:
    Engine& engine_;
    ui::MessageBoxes*& boxes_;
};

// The dictionary editor: the current word list as text, one word a line.
class TDForm : public ui::Form {
  public:
    TDForm(Engine& engine, ui::FileDialogs*& dialogs);

    // "Открыть": reads the chosen word list and shows its words.
    void DicOpenBtnClick();
    // "Сохранить": the memo's lines become the word list, written to the
    // chosen file. The editor stays open.
    void BitBtn1Click();
    // "Закончить": the memo's lines become the word list; the editor closes.
    void CurDicSaveBtnClick();
    // Every line of the memo, whole, as one word: blanks stay inside the
    // word and an empty line is an empty word.
    void CopyDicListToDictionary();

    ui::Memo DicList{"DicList"};
    ui::Button DicOpenBtn{"DicOpenBtn", "Открыть"};
    ui::Button CurDicSaveBtn{"CurDicSaveBtn", "Закончить"};
    ui::Button BitBtn1{"BitBtn1", "Сохранить"};
    ui::OpenFileDialog OpenDic{"OpenDic", "файлы словаря (*.txt)", "*.txt"};
    ui::SaveFileDialog SaveDic{"SaveDic", "файлы словаря (*.txt)", "*.txt", ""};

  private:
    Engine& engine_;
    ui::FileDialogs*& dialogs_;
};

// The word of a pattern being added or replaced.
class TEnterWordForm : public ui::Form {
  public:
    TEnterWordForm(Engine& engine, ui::MessageBoxes*& boxes);

    // Enter with a word that may be part of a file name makes it the word of
    // slot currentPattern, adds it to the pattern words and closes the form.
    // An empty word, or one that cannot be part of a file name, is refused
    // with a box and the form stays. Other keys are left to the edit.
    void WordEditKeyPress(char& key);

    // Set when Enter closed the form this time; the caller clears it before
    // the show.
    bool enteredWord = false;

    ui::Label Attention{"Attention"};
    ui::Edit WordEdit{"WordEdit"};

  private:
    Engine& engine_;
    ui::MessageBoxes*& boxes_;
};
