#pragma once

#include <cstdint>
#include <string>

class Report;
class Workspace;

// Report text: the items of a report laid out in lines of 82 characters,
// shown on the report page of the text window and written to text files.

inline constexpr std::size_t kReportWidth = 82;

// Replaces the report's rendered lines with its items laid out: one blank
// line, then each item after its blank lines (or, with -1, on the first line
// of the item before), cut or wrapped to its width and placed left, right,
// centred around column 40 or at its column. An item that would start
// before column 0 starts there, and one that would run past the line's end
// wraps or is cut there.
void FormatReportTable(Report& report);

// Writes the rendered lines, each ended by CR LF, replacing the file; a file
// that cannot be written throws "невозможно создать " and its name.
void WriteLinesToFile(const Report& report, const std::string& path);

// Writes every report i of speech-file list `listIndex` into the folder
// `folder` as "<name>_<i>.txt". A report name that would reach another
// folder is refused before any file is written.
void SaveListReports(Workspace& workspace, std::int32_t listIndex, const std::string& folder);

// Shows the rendered lines of report `reportIndex` of list `listIndex` on the
// report page and remembers which report it shows.
void ShowReport(Workspace& workspace, std::int32_t listIndex, std::int32_t reportIndex);

// The report page's save button: writes the shown report to a file chosen in
// the save dialog and says so in the console, or prints why it cannot; then
// the prompt.
void SaveReportBtnClick(Workspace& workspace);
void ConnectReportPage(Workspace& workspace);
