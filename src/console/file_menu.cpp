#include "console/file_menu.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "console/composable_name.h"
#include "console/failure.h"
#include "console/workspace.h"

namespace {

using Loader = FileMenuRoutines::Loader;
using Routines = std::shared_ptr<const FileMenuRoutines>;

void Print(Workspace& workspace, const std::string& line) { workspace.commConsole->Print(line); }

// How an entry that ran to its end leaves the console: the prompt, the focus
// and the caret after the prompt.
void EndWithPrompt(Workspace& workspace) {
    PrintPrompt(workspace);
    workspace.console.TakeFocus();
}

void ReportCount(Workspace& workspace, int loaded, const char* noun) {
    Print(workspace, "Загружено " + std::to_string(loaded) + noun);
    EndWithPrompt(workspace);
}

void Refuse(Workspace& workspace, const ui::MenuItem& item) {
    Print(workspace, "пункт меню \"" + item.Caption() + "\" в этой версии еще не реализован");
    EndWithPrompt(workspace);
}

// The chosen files; none when the dialog was cancelled, did not come on
// screen (the console says so) or there are no dialogs to run.
std::vector<std::string> Choose(Workspace& workspace, const ui::OpenFileDialog& dialog) {
    if (!workspace.fileDialogs) return {};
    try {
        return workspace.fileDialogs->Open(dialog);
    } catch (const ui::NotOnScreen& failure) {
        PrintFailure(workspace, failure.what());
        return {};
    }
}

// A path goes into a command line only when it cannot split or shift that
// line: a line feed would start a second command, and a blank inside a path
// that other items follow would move those items. Says why when it cannot.
bool FitsCommandLine(Workspace& workspace, const std::string& path, bool itemsFollow) {
    try {
        itemsFollow ? CheckComposableWord(path) : CheckComposableName(path);
        return true;
    } catch (const Failure& failure) {
        Print(workspace, failure.what());
        return false;
    }
}

// "Открыть...", "Списки...", "Словари...", "AML словари...", "Словари
// сочетаемости...", "Скрипт...": the routine once per file. A failure is
// shown and the files after it are still loaded; the count is of the files
// that loaded.
void LoadDirectly(Workspace& workspace, const ui::OpenFileDialog& dialog, const Loader& load,
                  const char* noun) {
    workspace.fileListForm.Show();
    const std::vector<std::string> paths = Choose(workspace, dialog);
    if (paths.empty()) return;
    int loaded = 0;
    for (const std::string& path : paths) {
        try {
            load(path);
            ++loaded;
        } catch (const std::exception& failure) {
            Print(workspace, failure.what());
        }
    }
    ReportCount(workspace, loaded, noun);
}

// "Состояние...": one state file; a failure is reported and the entry ends
// without a prompt of its own.
void LoadState(Workspace& workspace, const ui::OpenFileDialog& dialog, const Loader& load) {
    try {
        const std::vector<std::string> paths = Choose(workspace, dialog);
        if (paths.empty()) return;
        load(paths.front());
        EndWithPrompt(workspace);
    } catch (const std::exception& failure) {
        Print(workspace, "что-то не вышло");
        Print(workspace, failure.what());
    }
}

// The command lines of "Речь..." and "Рисунки...".
struct IssuedLoad {
    const char* createList;  // followed by the list's name
    const char* createFile;  // followed by the list index, a blank and the path
    const char* loadFile;    // followed by the path, the list index and the file index
    int commands[3];
};

constexpr IssuedLoad kSpeech{
    ">create speechlist ", ">create speechfile in speechlist ", ">load speech ", {97, 101, 104}};
constexpr IssuedLoad kImages{
    ">create imagelist ", ">create image in imagelist ", ">load image ", {135, 139, 142}};

// A new list "manually_loaded", then per file an object named by its path
// and the line that loads the file into it. A failed line that creates
// something ends the entry (the console has reported it); a failed load
// leaves its object empty and the entry goes on.
void LoadByCommands(Workspace& workspace, const ui::OpenFileDialog& dialog,
                    const IssuedLoad& kind) {
    workspace.fileListForm.Show();
    const std::vector<std::string> paths = Choose(workspace, dialog);
    if (paths.empty()) return;
    const auto list = IssueCommand(workspace, std::string(kind.createList) + "manually_loaded");
    if (!list) return;
    const std::string listIndex = std::to_string(*list);
    int loaded = 0;
    for (const std::string& path : paths) {
        if (!FitsCommandLine(workspace, path, true)) continue;
        const auto file = IssueCommand(workspace, kind.createFile + listIndex + " " + path);
        if (!file) return;
        if (IssueCommand(workspace,
                         kind.loadFile + path + " " + listIndex + " " + std::to_string(*file)))
            ++loaded;
    }
    ReportCount(workspace, loaded, " файлов");
}

// "Списки речевых файлов...": one restore line per file; a failed line ends
// the entry.
void RestoreSpeechLists(Workspace& workspace, const ui::OpenFileDialog& dialog) {
    workspace.fileListForm.Show();
    const std::vector<std::string> paths = Choose(workspace, dialog);
    if (paths.empty()) return;
    int loaded = 0;
    for (const std::string& path : paths) {
        if (!FitsCommandLine(workspace, path, false)) continue;
        if (!IssueCommand(workspace, ">restore speechlist " + path)) return;
        ++loaded;
    }
    ReportCount(workspace, loaded, " списков речевых файлов");
}

bool CommandsRun(const FileMenuRoutines& routines, const int (&commands)[3]) {
    return routines.commandRuns &&
           std::all_of(std::begin(commands), std::end(commands), routines.commandRuns);
}

}  // namespace

void ConnectFileMenu(Workspace& workspace, FileMenuRoutines routines) {
    const Routines shared = std::make_shared<const FileMenuRoutines>(std::move(routines));
    TConsole& console = workspace.console;
    // Every entry's click: nothing while a command runs; the entry's own
    // work when its family is there, a refusal when not.
    auto connect = [&workspace](ui::MenuItem& item, std::function<bool()> available,
                                std::function<void()> work) {
        item.OnClick = [&workspace, &item, available, work] {
            if (workspace.console.CommandRunning()) return;
            if (!available()) {
                Refuse(workspace, item);
                return;
            }
            work();
        };
    };
    auto direct = [&](ui::MenuItem& item, const ui::OpenFileDialog& dialog,
                      Loader FileMenuRoutines::*routine, const char* noun) {
        connect(
            item, [shared, routine] { return static_cast<bool>((*shared).*routine); },
            [&workspace, &dialog, shared, routine, noun] {
                LoadDirectly(workspace, dialog, (*shared).*routine, noun);
            });
    };
    direct(console.MFileOpen, console.OpenDialog, &FileMenuRoutines::loadText, " файлов");
    direct(console.MListOpen, console.ListOpenDialog, &FileMenuRoutines::restoreTextList,
           " файлов");
    direct(console.Dict_Menu_Open, console.OpenDict, &FileMenuRoutines::restoreWordDict,
           " словарей");
    direct(console.AML1, console.OpenAML, &FileMenuRoutines::restoreAmlDict, " AML словарей");
    direct(console.MCDictOpen, console.OpenCompDict, &FileMenuRoutines::restoreCompatibilityDict,
           " словарей сочетаемости");
    direct(console.MScriptOpen, console.OpenScript, &FileMenuRoutines::restoreScript, " скриптов");
    connect(
        console.MStateOpen, [shared] { return static_cast<bool>(shared->loadConsoleState); },
        [&workspace, &console, shared] {
            LoadState(workspace, console.OpenState, shared->loadConsoleState);
        });
    auto issued = [&](ui::MenuItem& item, const ui::OpenFileDialog& dialog,
                      const IssuedLoad& kind) {
        connect(
            item, [shared, &kind] { return CommandsRun(*shared, kind.commands); },
            [&workspace, &dialog, &kind] { LoadByCommands(workspace, dialog, kind); });
    };
    issued(console.MSpeechOpen, console.OpenSpeech, kSpeech);
    issued(console.MImageOpen, console.OpenImage, kImages);
    connect(
        console.MSListOpen, [shared] { return shared->commandRuns && shared->commandRuns(96); },
        [&workspace, &console] { RestoreSpeechLists(workspace, console.OpenSpeechList); });
}
