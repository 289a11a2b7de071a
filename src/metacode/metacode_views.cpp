#include "metacode/metacode_views.h"

#include <cstddef>
#include <vector>

#include "console/failure.h"
#include "console/list_file.h"
#include "console/workspace.h"
#include "metacode/meta_code.h"

namespace {

// The object that an edit command showed, which must still stand at the
// remembered place: `items` of metacode `metaCode`, at `index`.
template <class Items>
auto& Shown(Workspace& workspace, std::int32_t metaCode, Items MetaCode::*items,
            std::int32_t index, std::uint64_t serial, const char* noItem, const char* replaced) {
    auto& shown = Element(Element(workspace.metaCodes, metaCode, "запоминаем несделанное?").*items,
                          index, noItem);
    if (shown.serial != serial) throw Failure(replaced);
    return shown;
}

void Fill(ui::Memo& memo, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) memo.AppendLine(line);
}

// Shows the text window on `page`, cleared of what it showed before.
void ShowPage(Workspace& workspace, TTextForm::Page page, std::vector<ui::Memo*> memos) {
    TTextForm& form = workspace.textForm;
    form.Show();
    for (ui::Memo* memo : memos) memo->Clear();
    form.TextContain.SetActivePage(page);
    form.TakeFocus();
}

}  // namespace

void RefreshMetaCodeGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kMetaCodes, workspace.fileListForm.CodeList,
                    workspace.metaCodes);
}

void SerialMetaCode(Workspace& workspace, const std::string& path, std::int32_t index) {
    const MetaCode& metaCode =
        Element(workspace.metaCodes, index, "кодировка бесконечности не начата...");
    SaveByReplacing(
        path, [&metaCode](Serializer& stream) { metaCode.Write(stream); },
        "такой код не вмещается на диск");
    workspace.commConsole->Print("алл коррект");
}

void RestoreMetaCode(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.metaCodes, path);
    RefreshMetaCodeGrid(workspace);
    workspace.commConsole->Print("восстановлен код" + path);
}

void EraseMetaCode(Workspace& workspace, std::int32_t index) {
    workspace.metaCodes.erase(workspace.metaCodes.begin() + index);
    RefreshMetaCodeGrid(workspace);
}

void EditCodelet(Workspace& workspace, std::int32_t metaCode, std::int32_t codelet) {
    const Codelet& shown =
        Element(Element(workspace.metaCodes, metaCode, "индекс метакода не понят").codelets,
                codelet, "индекс образца не понят");
    workspace.views.shownCodeletMetaCodeIndex = metaCode;
    workspace.views.shownCodeletIndex = codelet;
    workspace.views.shownCodeletSerial = shown.serial;
    TTextForm& form = workspace.textForm;
    ShowPage(workspace, TTextForm::kCodelet, {&form.CodeletMemo});
    Fill(form.CodeletMemo, shown.lines);
}

void CommitCodelet(Workspace& workspace) {
    const ViewIndices& views = workspace.views;
    Codelet& codelet = Shown(workspace, views.shownCodeletMetaCodeIndex, &MetaCode::codelets,
                             views.shownCodeletIndex, views.shownCodeletSerial,
                             "никакой образец не отображен",
                             "отображенный образец удален или сдвинут, его место занял другой");
    codelet.lines = workspace.textForm.CodeletMemo.Lines();
    RefreshMetaCodeGrid(workspace);
}

void EditTaskResult(Workspace& workspace, std::int32_t metaCode, std::int32_t task) {
    const TaskResult& shown =
        Element(Element(workspace.metaCodes, metaCode, "индекс метакода не понят").taskResults,
                task, "индекс задания-результата не понят");
    workspace.views.shownTaskMetaCodeIndex = metaCode;
    workspace.views.shownTaskResultIndex = task;
    workspace.views.shownTaskResultSerial = shown.serial;
    TTextForm& form = workspace.textForm;
    ShowPage(workspace, TTextForm::kTaskResult, {&form.TaskMemo, &form.ResultMemo});
    Fill(form.TaskMemo, shown.taskLines);
    Fill(form.ResultMemo, shown.resultLines);
}

void CommitTaskResult(Workspace& workspace) {
    const ViewIndices& views = workspace.views;
    TaskResult& task = Shown(
        workspace, views.shownTaskMetaCodeIndex, &MetaCode::taskResults,
        views.shownTaskResultIndex, views.shownTaskResultSerial,
        "никакое задание-результат не отображено",
        "отображенное задание-результат удалено или сдвинуто, его место заняло другое");
    task.taskLines = workspace.textForm.TaskMemo.Lines();
    task.resultLines = workspace.textForm.ResultMemo.Lines();
    RefreshMetaCodeGrid(workspace);
}
