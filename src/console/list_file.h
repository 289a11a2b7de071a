#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/grid_rows.h"
#include "console/serializer.h"
#include "console/workspace.h"

// What a failed save of an object family's file says.
inline constexpr const char* kSerialFailed =
    "сериализации провалилась. Опять эти бракоделы из майкрософт...";

// The file and page operations that the program-wide lists of the object
// families share: each list class has Write, Read (which replaces what the
// list holds) and GridRow.

class ReplacingFile;

// Writes the file at `path` through `write`. The stream goes to a new file
// beside the target first, which replaces the target (the file a link names)
// with its permissions only when everything was written, so a failed save
// leaves an earlier file whole and no partial file behind. A target that is
// not a regular file the user may write, or a folder where no file can be
// made, throws `path`; a failed write or replacement throws `failure`; both
// with the reason on a second line (FileFailure). A value that the file's
// reader would refuse (RefusedValue) throws the text that reader would give
// for `path`.
void SaveByReplacing(const std::string& path, const std::function<void(Serializer&)>& write,
                     const std::string& failure = kSerialFailed);
// Writes `write`'s stream into `out`, the new file of a save of `path`
// (one of a group of files saved together), and closes it; throws as
// SaveByReplacing.
void WriteStream(ReplacingFile& out, const std::string& path,
                 const std::function<void(Serializer&)>& write, const std::string& failure);

// Writes the trace file `name` of an algorithm's run (its input, window or
// output) the same way; any failure throws the name.
inline void SaveTraceFile(const std::string& name, const std::function<void(Serializer&)>& write) {
    SaveByReplacing(name, write, name);
}

// Saves list `index` of `lists` to `path` and prints "Сохранено"; an index
// out of range is refused before any file is touched.
template <class List>
void SaveListFile(Workspace& workspace, const ObjectList<List>& lists, std::int32_t index,
                  const std::string& path) {
    if (index < 0 || static_cast<std::size_t>(index) >= lists.size())
        throw Failure("укажите, пожалуйста, верный индекс");
    const List& list = *lists[static_cast<std::size_t>(index)];
    SaveByReplacing(path, [&list](Serializer& stream) { list.Write(stream); });
    workspace.commConsole->Print("Сохранено");
}

// Reads the list file at `path` into a fresh list, appends it to `lists` and
// hands its index back. A file that cannot be read whole, or that holds more
// than the list, throws the stream's text and adds nothing.
template <class List>
void RestoreListFile(Workspace& workspace, ObjectList<List>& lists, const std::string& path) {
    auto list = MakeOwned<List>();
    {
        Serializer stream(path, false);
        list->Read(stream);
        stream.ReadEnd();
    }
    lists.push_back(std::move(list));
    workspace.resultIndexStack.ReportCreated(lists.size());
}

// Shows the objects window on `page` and has `grid` refilled with one row
// per list: its grid cells and its index.
template <class List>
void RefreshListPage(Workspace& workspace, TFileListForm::Page page, ui::StringGrid& grid,
                     const ObjectList<List>& lists) {
    TFileListForm& form = workspace.fileListForm;
    form.Show();
    form.ShowPage(page);
    form.RequestRefill(page, [&grid, &lists] {
        std::vector<HxGrid_Info> rows;
        rows.reserve(lists.size());
        for (const auto& list : lists) list->GridRow(rows.emplace_back().Cells);
        RefillGrid(grid, rows);
    });
}
