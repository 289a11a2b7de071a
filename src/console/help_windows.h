#pragma once

#include "ui/form.h"
#include "ui/list_box.h"
#include "ui/memo.h"

// The hint window: while the user types, which syntaxes match the words typed
// so far and what is still to be typed.
class THelpForm : public ui::Form {
  public:
    THelpForm();
    ui::Memo Out{"Out"};
};

// The command list: the first word of every command, filled by "help".
class TCommands : public ui::Form {
  public:
    TCommands();
    ui::ListBox CList{"CList"};
};
