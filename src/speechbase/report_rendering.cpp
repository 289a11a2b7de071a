/*
 * Lays out a report's items as fixed-width text lines, then saves or shows them. FormatReportTable
 * rebuilds report.lines from report.items, placing each item's text at a column chosen by its
 * alignment and wrapping or cutting it at the line's end. The saving functions write those lines
 * with CR LF endings through replacing files, committing only after all writing succeeded, and a
 * failed batch says which reports were saved. ShowReport records which report is on the text form,
 * and the save button wired by ConnectReportPage writes that same report to a file the user picks.
 */
#include "speechbase/report_rendering.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "console/composable_name.h"
#include "console/failure.h"
#include "console/files.h"
#include "console/workspace.h"
#include "speech/speech_file_list.h"

namespace {

constexpr const char* kBadList = "индекс списка неверен";
constexpr const char* kBadReport = "индекс отчета неверен";

// A line of kReportWidth spaces, the starting state of every report line.
const std::string kBlankLine(kReportWidth, ' ');

// The item's text cut into the pieces it takes on its lines.
std::vector<std::string> Pieces(const reportSample& item, std::size_t width) {
    std::vector<std::string> pieces;
    if (width == 0) return pieces;  // nothing of no width is placed
    // Without wrapping one piece is kept, the text cut to width, even for an empty text; with
    // wrapping an empty text gives no pieces. A 10-character text at width 4 wraps into pieces of
    // 4, 4 and 2.
    if (!item.wrap) {
        pieces.push_back(item.text.substr(0, width));
    } else {
        for (std::size_t at = 0; at < item.text.size(); at += width)
            pieces.push_back(item.text.substr(at, width));
    }
    return pieces;
}

// The first column of an item `width` wide; a start before column 0 is
// taken as 0.
std::int64_t Start(const reportSample& item, std::int64_t width) {
    const std::int64_t right = static_cast<std::int64_t>(kReportWidth);
    // Example for width 10: right alignment starts at kReportWidth - 10, centring at 35, since
    // centring is around column 40.
    switch (item.alignment) {
        case 0:
            return 0;
        case 1:
            return std::max<std::int64_t>(right - width, 0);
        case 2:
            return std::max<std::int64_t>(40 - width / 2, 0);
        case 3:
            return std::max<std::int64_t>(item.column, 0);
        default:
            return 0;
    }
}

}  // namespace

void FormatReportTable(Report& report) {
    std::vector<std::string>& lines = report.lines;
    // The lines are rebuilt from scratch; the single blank line is the row of the first item.
    lines.assign(1, kBlankLine);
    std::size_t row = 0;
    for (std::size_t i = 0; i < report.items.size(); ++i) {
        const reportSample& item = report.items[i];
        for (std::int32_t k = 0; k < item.blankLines; ++k) lines.push_back(kBlankLine);
        // An item with blankLines -1 stays on the row of the item before it; any other item takes
        // the last line, after its own blank lines. The first item always takes a row.
        if (i == 0 || item.blankLines != -1) row = lines.size() - 1;

        // A nonzero width fixes the field, a negative one giving 0; zero means the text's own
        // length.
        std::size_t width =
            item.width != 0 ? static_cast<std::size_t>(std::max(item.width, 0)) : item.text.size();
        const std::int64_t start = Start(item, static_cast<std::int64_t>(width));
        // Only alignments 0 to 3 put the text in a padded, clipped field; any other is inserted at
        // column 0 without padding, pushing the line's text right.
        const bool placed = item.alignment >= 0 && item.alignment <= 3;
        // An item keeps within its line: a longer text wraps or is cut at
        // the line's end.
        if (placed)
            width = std::min(
                width, kReportWidth - std::min(static_cast<std::size_t>(start), kReportWidth));
        const std::vector<std::string> pieces = Pieces(item, width);
        if (item.blankLines != -1) lines.insert(lines.end(), pieces.size(), kBlankLine);
        // An item on an earlier row may reach past the end; the list grows so one blank line
        // always follows its last piece.
        if (row + pieces.size() >= lines.size()) lines.resize(row + pieces.size() + 1, kBlankLine);

        const std::size_t span = placed ? width : 0;
        for (std::size_t n = 0; n < pieces.size(); ++n) {
            std::string piece = pieces[n];
            if (piece.size() < span) piece.resize(span, ' ');
            // A newline would break the fixed-width line, so it becomes a space.
            std::replace(piece.begin(), piece.end(), '\n', ' ');
            std::string& line = lines[row + n];
            const std::size_t from = static_cast<std::size_t>(start);
            if (line.size() < from) line.resize(from, ' ');
            // The piece overwrites span characters from its start column, padding a short line
            // first; with span 0 it is inserted and overwrites nothing.
            line.replace(from, std::min(span, line.size() - from), piece);
        }
    }
}

namespace {

// Writes the report's lines into `out`, each ending in CR LF, and closes it.
void WriteLines(const Report& report, ReplacingFile& out, const std::string& failure) {
    for (const std::string& line : report.lines) {
        // A short write or a failed line ending throws before Close, so the caller never reaches
        // its commit.
        if (std::fwrite(line.data(), 1, line.size(), out.File()) != line.size() ||
            std::fputs("\r\n", out.File()) == EOF)
            throw Failure(failure);
    }
    out.Close();
}

std::string WriteFailure(const std::string& path) { return "невозможно создать " + path; }

// What a batch of `count` reports left when it failed with `saved` of them
// in place: the first ones, in list order.
std::string SavedReports(std::size_t saved, std::size_t count) {
    if (saved == 0 && count == 1) return "отчет не сохранен, его файл остался как был";
    if (saved == 0)
        // "всех 21 отчета", "всех 300 отчетов".
        return "не сохранено ни одного отчета, файлы всех " + std::to_string(count) +
               (count % 10 == 1 && count % 100 != 11 ? " отчета" : " отчетов") +
               " остались как были";
    const std::string share = " (" + std::to_string(saved) + " из " + std::to_string(count) + ")";
    // Example: 3 of 5 saved gives "сохранены отчеты 0 - 2 (3 из 5), файлы остальных остались как
    // были".
    const std::string rest = count - saved == 1 ? ", файл последнего остался как был"
                             : saved < count    ? ", файлы остальных остались как были"
                                                : "";
    if (saved == 1) return "сохранен отчет 0" + share + rest;
    return "сохранены отчеты 0 - " + std::to_string(saved - 1) + share + rest;
}

}  // namespace

void WriteLinesToFile(const Report& report, const std::string& path) {
    const std::string failure = WriteFailure(path);
    ReplacingFile out(path, failure);
    WriteLines(report, out, failure);
    // Commit runs only after every line was written and the file closed; a failure before that
    // throws past it.
    out.Commit();
}

void SaveListReports(Workspace& workspace, std::int32_t listIndex, const std::string& folder) {
    SpeechFileList& list = Element(workspace.speechFileLists, listIndex, kBadList);
    // Each name is checked before any path is built or any file touched, so a bad name changes
    // nothing.
    for (const auto& report : list.reports)
        if (!IsFileNamePart(report->name))
            throw Failure("имя отчета не может быть частью имени файла: " + report->name);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < list.reports.size(); ++i)
        paths.push_back(folder + "/" + list.reports[i]->name + "_" + std::to_string(i) + ".txt");
    ReplacingFiles group;
    try {
        // Each path is announced before any file is written; the files are then written in list
        // order and all committed together.
        for (const std::string& path : paths) group.Expect(path, WriteFailure(path));
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::string failure = WriteFailure(paths[i]);
            WriteLines(*list.reports[i], group.Add(paths[i], failure), failure);
        }
        group.Commit();
    } catch (const Failure& failure) {
        throw Failure(std::string(failure.what()) + "\n" +
                      SavedReports(group.InPlace(), list.reports.size()));
    }
}

void ShowReport(Workspace& workspace, std::int32_t listIndex, std::int32_t reportIndex) {
    SpeechFileList& list = Element(workspace.speechFileLists, listIndex, kBadList);
    const Report& report = Element(list.reports, reportIndex, kBadReport);
    // The shown indices are kept for the save button, which looks the report up again by them.
    workspace.views.shownReportListIndex = listIndex;
    workspace.views.shownReportIndex = reportIndex;
    TTextForm& form = workspace.textForm;
    form.Show();
    form.TextContain.SetActivePage(TTextForm::kReport);
    form.ReportEdit.SetTexts(report.lines);
}

void SaveReportBtnClick(Workspace& workspace) {
    // Ignored while a typed command runs, and when there is no dialog service.
    if (workspace.console.CommandRunning() || workspace.fileDialogs == nullptr) return;
    std::string path;
    try {
        path = workspace.fileDialogs->Save(workspace.textForm.SaveReport);
    } catch (const ui::NotOnScreen& failure) {
        PrintFailure(workspace, failure.what());
        return;
    }
    // An empty path means the user chose no file.
    if (path.empty()) return;
    try {
        // The report is looked up again, so a list or report removed since it was shown gives the
        // index message instead of stale lines.
        SpeechFileList& list =
            Element(workspace.speechFileLists, workspace.views.shownReportListIndex, kBadList);
        WriteLinesToFile(Element(list.reports, workspace.views.shownReportIndex, kBadReport), path);
        workspace.commConsole->Print("теперь отчет в файле");
    } catch (const std::exception& failure) {
        workspace.commConsole->Print(failure.what());
    }
    // As after a command's output, so the next typed line stands alone.
    PrintPrompt(workspace);
}

void ConnectReportPage(Workspace& workspace) {
    // The handler holds the workspace by reference, so the workspace must outlive the button.
    workspace.textForm.SaveReportBtn.OnClick = [&workspace] { SaveReportBtnClick(workspace); };
}
