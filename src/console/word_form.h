#pragma once

#include <functional>
#include <string>

#include "ui/button.h"
#include "ui/edit.h"
#include "ui/file_dialogs.h"
#include "ui/form.h"
#include "ui/page_control.h"
#include "ui/string_grid.h"

// The dictionary window "Словари": seven pages of word-level results, each a
// grid whose row 0 is its header and whose last column takes the row's
// 0-based number. The show commands of the families that own the objects
// fill the pages. The page "Словарь" also carries a small word-list editor
// whose only state is its grid `Dict`: column 0 a word, column 1 its number,
// the last row always empty; a blanked row stays as an empty row.
class TWordForm : public ui::Form {
  public:
    // Page indices, by which the views activate their page.
    enum Page { kWordSet = 0, kHumans, kDict, kAml, kAmlNormed, kCompDict, kTransport };

    TWordForm();

    // Where the editor's file buttons get their dialog (none: the dialog
    // counts as cancelled), print their failures, and tell a dialog that did
    // not come on screen (none: it counts as cancelled); set by the owner.
    void Connect(std::function<ui::FileDialogs*()> dialogs,
                 std::function<void(const std::string& line)> print,
                 std::function<void(const std::string& text)> failDialog = nullptr);

    // Writes the header rows of the seven grids.
    void FormCreate();
    // Appends the text of `Word` to `Dict` as it stands, even when empty.
    void WordAddClick();
    // Enter in `Word` adds its text as WordAddClick does; every key then
    // goes on to the field.
    void WordKeyPress(char& key);
    // Blanks the cells of the selected rows of `Dict`; no row is removed or
    // renumbered.
    void Button1Click();
    // Appends the words of a chosen text file to `Dict`, in file order.
    void OpenTxtClick();
    // Blanks the rows of `Dict` whose words a chosen text file holds at least
    // twice.
    void Button2Click();

    ui::PageControl Sets{"Sets"};
    ui::StringGrid WordSet{"WordSet", 4, 2};
    ui::StringGrid HumanSet{"HumanSet", 4, 2};
    ui::StringGrid Dict{"Dict", 2, 2};
    ui::Button WordAdd{"WordAdd", "Добавить"};
    ui::Edit Word{"Word"};
    ui::Button Button1{"Button1", "Удалить"};
    ui::Button OpenTxt{"OpenTxt", "Открыть"};
    ui::StringGrid AML{"AML", 4, 5};
    ui::StringGrid AMLn{"AMLn", 4, 5};
    ui::StringGrid CompDict{"CompDict", 3, 2};
    ui::StringGrid Transport{"Transport", 5, 2};
    // Shown on every page, beside the editor's buttons.
    ui::Button Button2{"Button2", "Исключить"};
    // The row of buttons that show the program's other windows; their owner
    // connects them. SpeedButton2 shows this window.
    ui::Button WObjects{"WObjects", ""};
    ui::Button SpeedButton2{"SpeedButton2", ""};
    ui::Button WText{"WText", ""};
    ui::Button WConsole{"WConsole", ""};
    ui::Button WHelp{"WHelp", ""};
    ui::Button WDiagram{"WDiagram", ""};
    ui::Button WAttach{"WAttach", ""};

    // The dialog of both file buttons.
    const ui::OpenFileDialog TxtDictOpen{"TxtDictOpen", "текстовой файл", "*.txt", false, true};

  private:
    // Appends a word to `Dict` in its last row with the number R - 2 (R the
    // row count before), and adds a row.
    void AppendWord(const std::string& word);
    // The file chosen in TxtDictOpen, or the empty text when cancelled.
    std::string ChooseWordFile();

    std::function<ui::FileDialogs*()> dialogs_;
    std::function<void(const std::string&)> print_;
    std::function<void(const std::string&)> failDialog_;
};
