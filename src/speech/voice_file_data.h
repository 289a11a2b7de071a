#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/button.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/string_grid.h"

class Workspace;

// The attach editor, "Дополнительная информация о речевом файле": the
// nominal format, the speaker's nickname and the words of one speech file
// with the first and last sample of each, editable, and a button that plays
// the recording's file. The speech file changes only when the edits are
// committed.
class TVoiceFileData : public ui::Form {
  public:
    TVoiceFileData();

    // OnKeyPress of `Words`: in the border columns only digits pass; any
    // other key is cleared before the cell sees it.
    void WordsKeyPress(char& key);
    // OnSelectCell of `Words`: selecting a cell of the last row adds a row,
    // so an empty row stays below the one being edited. Always allowed.
    bool WordsSelectCell(int column, int row);
    // OnClick of `Play`: plays the recording's file from the disk.
    void PlayClick();

    ui::Label bps{"bps"};
    ui::Edit bpsE{"bpsE"};
    ui::Label sic{"sic"};
    ui::Edit sicE{"sicE"};
    ui::Label Label2{"Label2"};
    ui::Edit DictorE{"DictorE"};
    ui::Label Label1{"Label1"};
    // Column 0 the word, 1 its first sample, 2 its last; row 0 holds titles.
    ui::StringGrid Words{"Words", 3, 2};
    ui::Button Play{"Play", "Воспроизвести"};
    // The row of buttons that show the program's other windows; their owner
    // connects them. WAttach shows this window.
    ui::Button WObjects{"WObjects", ""};
    ui::Button WDict{"WDict", ""};
    ui::Button WText{"WText", ""};
    ui::Button WConsole{"WConsole", ""};
    ui::Button WHelp{"WHelp", ""};
    ui::Button WDiagram{"WDiagram", ""};
    ui::Button WAttach{"WAttach", ""};

    // The cell the user is editing.
    int selectedColumn = 0;
    int selectedRow = 0;

    // The recording of the speech file last opened (its attached file).
    std::string wavPath;
    // The media player: the file it was last given, and the sound output
    // that plays a file; a front end with sound fills it in. Without one,
    // playing fails with a clear text.
    std::string playerFileName;
    std::function<void(const std::string& path)> playFile;
};

// "edit attach": shows speech file `fileIndex` of list `listIndex` in the
// editor and remembers the two indices.
void EditAttach(Workspace& workspace, std::int32_t listIndex, std::int32_t fileIndex);

// "commit attach": writes the editor's nickname, words and borders back into
// the remembered speech file, into its attached word-border object (made as
// "user_created_attach" when it has none).
void CommitAttach(Workspace& workspace);
