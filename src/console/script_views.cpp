// The views of the scripts: the script page of the text window with its
// three buttons, and the scripts page of the objects window.

#include "console/script_views.h"

#include <exception>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "console/grid_rows.h"
#include "console/script.h"
#include "console/workspace.h"

namespace {

// The looks of the memo's lines: comments black and italic, every other
// line maroon and upright, all bold.
constexpr std::uint32_t kCommentColour = 0x000000;
constexpr std::uint32_t kLineColour = 0x800000;

bool Within(const ObjectList<Script>& scripts, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < scripts.size();
}

Script& ShownScript(Workspace& workspace, const char* failure) {
    const std::int32_t index = workspace.views.shownScriptIndex;
    if (!Within(workspace.scripts, index)) throw Failure(failure);
    return *workspace.scripts[static_cast<std::size_t>(index)];
}

ui::RichEdit::Line MemoLine(const std::string& line) {
    std::vector<std::string> words;
    CommConsole::TokenizeScriptLine(words, line);
    const bool comment = !words.empty() && words.front() == "//";
    return {line, comment ? kCommentColour : kLineColour, true, comment};
}

// Runs a button's work, which says whether it did anything (a cancelled
// dialog does not), printing a failure's text alone; what the button printed
// ends with the prompt, as a command's output does. A click that lands while
// a command runs (a progress report lets window events through) does nothing.
template <class Work>
void Button(Workspace& workspace, Work work) {
    if (workspace.console.CommandRunning()) return;
    try {
        if (!work()) return;
    } catch (const std::exception& failure) {
        workspace.commConsole->Print(failure.what());
    }
    PrintPrompt(workspace);
}

}  // namespace

void ShowScript(Workspace& workspace, std::int32_t index) {
    if (!Within(workspace.scripts, index)) throw Failure("индекс неверен");
    workspace.views.shownScriptIndex = index;
    TTextForm& form = workspace.textForm;
    form.Show();
    form.ScriptMemo.Clear();
    form.TextContain.SetActivePage(TTextForm::kScript);
    form.TakeFocus();
    std::vector<ui::RichEdit::Line> lines;
    for (const std::string& line : workspace.scripts[static_cast<std::size_t>(index)]->Lines)
        lines.push_back(MemoLine(line));
    form.ScriptMemo.SetLines(std::move(lines));
}

// The first line is tested before the script changes, so a refused commit
// keeps the script's lines.
void CommitScript(Workspace& workspace) {
    Script& script = ShownScript(workspace, "никакой скрипт не отображен");
    std::vector<std::string> lines = workspace.textForm.ScriptMemo.Texts();
    if (!lines.empty()) {
        const std::string& first = lines.front();
        const std::size_t blank = first.find(' ');
        if (std::string_view(first).substr(0, blank) != "description")
            throw Failure("отсутствует корректное описание скрипта");
        script.Description = blank == std::string::npos ? std::string() : first.substr(blank + 1);
    }
    script.Lines = std::move(lines);
    RefreshScriptGrid(workspace);
}

void RestoreScript(Workspace& workspace, const std::string& path) {
    auto script = MakeOwned<Script>();
    script->LoadFromFile(path);
    workspace.scripts.push_back(std::move(script));
    workspace.resultIndexStack.ReportCreated(workspace.scripts.size());
    RefreshScriptGrid(workspace);
    workspace.commConsole->Print("скрипт в памяти " + path);
}

void RefreshScriptGrid(Workspace& workspace) {
    TFileListForm& form = workspace.fileListForm;
    form.Show();
    form.ShowPage(TFileListForm::kScripts);
    form.RequestRefill(TFileListForm::kScripts, [&workspace] {
        std::vector<HxGrid_Info> rows;
        rows.reserve(workspace.scripts.size());
        for (const auto& script : workspace.scripts) script->GetGridRow(rows.emplace_back().Cells);
        RefillGrid(workspace.fileListForm.ScriptList, rows);
    });
}

void SerialScript(Workspace& workspace, const std::string& directory, std::int32_t index) {
    if (!Within(workspace.scripts, index)) throw Failure("такой скрипт еще не написан");
    workspace.scripts[static_cast<std::size_t>(index)]->SaveToDir(directory);
    workspace.commConsole->Print("теперь скрипт в файле");
}

void CheckScriptMemo(Workspace& workspace) {
    if (workspace.views.shownScriptIndex < 0) throw Failure("текущего скрипта нет");
    workspace.commConsole->CheckScript(workspace.textForm.ScriptMemo.Texts());
}

void RunScriptClick(Workspace& workspace) {
    Button(workspace, [&workspace] {
        CommitScript(workspace);
        const Script& script = ShownScript(workspace, "никакой скрипт не отображен");
        workspace.commConsole->RunScript(script.Lines, workspace);
        return true;
    });
}

void OpenScriptClick(Workspace& workspace) {
    Button(workspace, [&workspace] {
        if (!workspace.fileDialogs) return false;
        const std::vector<std::string> paths =
            workspace.fileDialogs->Open(workspace.textForm.OpenScriptD);
        if (paths.empty()) return false;
        RestoreScript(workspace, paths.front());
        ShowScript(workspace, static_cast<std::int32_t>(workspace.scripts.size()) - 1);
        return true;
    });
}

void SaveScriptClick(Workspace& workspace) {
    Button(workspace, [&workspace] {
        if (!workspace.fileDialogs) return false;
        std::string path = workspace.fileDialogs->Save(workspace.textForm.SaveScriptD);
        if (path.empty()) return false;
        CommitScript(workspace);
        if (!path.ends_with(".txt")) path += ".txt";
        ShownScript(workspace, "никакой скрипт не отображен").SaveAs(path);
        workspace.commConsole->Print("теперь скрипт в файле");
        return true;
    });
}

void ConnectScriptPage(Workspace& workspace) {
    TTextForm& form = workspace.textForm;
    form.RunScript.OnClick = [&workspace] { RunScriptClick(workspace); };
    form.OpenScript.OnClick = [&workspace] { OpenScriptClick(workspace); };
    form.SaveScript.OnClick = [&workspace] { SaveScriptClick(workspace); };
}
