#include "texts/text_handlers.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "console/grid_rows.h"
#include "console/list_file.h"
#include "console/serializer.h"
#include "console/workspace.h"
#include "platform/cp1251.h"
#include "texts/tamr_agregate.h"
#include "texts/tamr_code_pager.h"

void CreateWorkTextList(Workspace& workspace) {
    workspace.workTextList = MakeOwned<Tamr_Agregate>(false);
    workspace.clearWorkTextList = [&workspace] {
        Tamr_Agregate& texts = *workspace.workTextList;
        while (texts.Count() > 0) texts.Remove(texts.Count() - 1);
    };
}

void RefreshTextGrid(Workspace& workspace) {
    workspace.fileListForm.ShowPage(TFileListForm::kTexts);
    workspace.fileListForm.RequestRefill(TFileListForm::kTexts, [&workspace] {
        std::vector<HxGrid_Info> rows;
        Tamr_Agregate& texts = *workspace.workTextList;
        for (std::int32_t i = 0; i < texts.Count(); ++i)
            rows.push_back(
                texts.At(i).FileListRow(*workspace.codePager, workspace.progressController.get()));
        RefillGrid(workspace.fileListForm.FileList, rows);
    });
}

void RefreshTextListGrid(Workspace& workspace) {
    workspace.fileListForm.ShowPage(TFileListForm::kTextLists);
    workspace.fileListForm.RequestRefill(TFileListForm::kTextLists, [&workspace] {
        std::vector<HxGrid_Info> rows;
        for (const auto& list : workspace.textLists) rows.push_back(list->ListRow());
        RefillGrid(workspace.fileListForm.BufferList, rows);
    });
}

void LoadText(Workspace& workspace, const std::string& path) {
    auto text = std::make_unique<Tamr_Buffer>();
    try {
        text->loadFile(path);
    } catch (const Failure&) {
        workspace.commConsole->Print("имя " + path + " отсылает на деревню дедушке");
        throw;
    }
    // The text's start, read through its window as its views read it.
    std::string start(static_cast<std::size_t>(std::min(text->fileSize(), 1 << 16)), '\0');
    for (std::size_t i = 0; i < start.size(); ++i)
        start[i] = text->charAt(static_cast<std::int32_t>(i));
    if (LooksLikeUtf8Cyrillic(start)) {
        workspace.commConsole->Print("текст " + path +
                                     " похож на UTF-8: тексты читаются в кодовых страницах 1251, "
                                     "KOI8-R, ISO 8859-5, 866 и английские");
        workspace.commConsole->Print(kRecodeUtf8Advice);
    }
    workspace.workTextList->Add(std::move(text));
    workspace.resultIndexStack.ReportCreated(
        static_cast<std::size_t>(workspace.workTextList->Count()));
    RefreshTextGrid(workspace);
}

void RestoreTextList(Workspace& workspace, const std::string& path) {
    Serializer stream(path, false);
    auto list = MakeOwned<Tamr_Agregate>(true);
    // The texts wait here until the file has been read to its end, and only
    // then join the work text list.
    Tamr_Agregate read(false);
    try {
        list->Restore(stream, &read);
        stream.ReadEnd();
    } catch (const Failure&) {
        workspace.commConsole->Print("список некорректен");
        throw;
    }
    while (read.Count() > 0) workspace.workTextList->Add(read.Take(read.At(0)));
    workspace.textLists.push_back(std::move(list));
    workspace.resultIndexStack.ReportCreated(workspace.textLists.size());
    RefreshTextGrid(workspace);
    RefreshTextListGrid(workspace);
}

void SerialTextList(Workspace& workspace, std::int32_t listIndex, const std::string& path) {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= workspace.textLists.size()) {
        workspace.commConsole->Print("такой список не зарегистрирован");
        return;
    }
    const Tamr_Agregate& list = *workspace.textLists[static_cast<std::size_t>(listIndex)];
    SaveByReplacing(
        path, [&list](Serializer& stream) { list.Save(stream); },
        "звиняй, ОС сегодня не в настроении");
    workspace.commConsole->Print("ваш приказ выполнен!");
}

namespace {

// A view index of the texts after the text at `removed` has been deleted: -1
// for the deleted text itself, one less for the texts after it.
void FollowDeletion(std::int32_t& view, std::int32_t removed) {
    if (view == removed)
        view = -1;
    else if (view > removed)
        --view;
}

}  // namespace

void DeleteText(Workspace& workspace, std::int32_t index) {
    Tamr_Buffer& text = workspace.workTextList->At(index);
    for (const auto& list : workspace.textLists) list->Forget(text);
    workspace.workTextList->Remove(index);

    ViewIndices& views = workspace.views;
    FollowDeletion(views.shownEngTextIndex, index);
    FollowDeletion(views.shownRusTextIndex, index);
    FollowDeletion(views.shownTextIndex, index);
    // The views of a text's sub-objects forget their object with the text.
    for (auto [textIndex, objectIndex] :
         {std::pair{&views.shownWordSetTextIndex, &views.shownWordSetIndex},
          std::pair{&views.shownHumanTextIndex, &views.shownHumanSetIndex},
          std::pair{&views.shownTransportTextIndex, &views.shownTransportSetIndex}}) {
        FollowDeletion(*textIndex, index);
        if (*textIndex == -1) *objectIndex = -1;
    }
    // The lists may have lost texts; the texts page is shown last.
    RefreshTextListGrid(workspace);
    RefreshTextGrid(workspace);
}

std::int32_t AddStructureCheckSet(Tamr_Buffer& text) {
    auto set = std::make_unique<WordSet>("generated_check_set");
    std::string word;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(text.words.size()); ++i) {
        text.wordText(i, word);
        set->AddOccurrence(word, kUndefinedWord, 0, {i, i});
    }
    text.wordSets.push_back(std::move(set));
    return static_cast<std::int32_t>(text.wordSets.size()) - 1;
}
