#include "analysis/time_series.h"

#include "console/list_file.h"
#include "console/workspace.h"
#include "speech/number_text.h"
#include "speech/object_list_stream.h"

namespace {

std::int64_t Length(const std::string& text) { return static_cast<std::int64_t>(text.size()); }

}  // namespace

// ---- TimeSeries

void TimeSeries::Clear() {
    samples.clear();
    algorithm.clear();
    fracdims.clear();
}

std::int32_t TimeSeries::MemorySize() const {
    std::int64_t bytes =
        Length(name) + Length(algorithm) + 4 * static_cast<std::int64_t>(samples.size()) + 16;
    for (const auto& fracdim : fracdims) bytes += fracdim->MemorySize();
    return ClampedSize(bytes);
}

void TimeSeries::Info(std::vector<std::string>& lines) const {
    lines.clear();
    const std::string memory = std::to_string(MemorySize());
    lines.push_back("объект временной последовательности, имя - " + name);
    lines.push_back("алгоритм получения: " + algorithm);
    lines.push_back("загружено " + memory + " байт");
    lines.push_back("всего " + memory + " байт");
    AddCostLines(lines, *this);
}

void TimeSeries::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteFiniteFloats(samples);
    stream.WriteString(algorithm);
    WriteObjects(stream, fracdims);
    WriteCost(stream, *this);
}

void TimeSeries::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    // The samples are plotted and estimated from: each must be a number.
    stream.ReadFiniteFloats(samples);
    stream.ReadString(algorithm);
    ReadObjects(stream, fracdims);
    ReadCost(stream, *this);
}

// ---- TimeSeriesList

std::int64_t TimeSeriesList::SampleCount() const {
    std::int64_t count = 0;
    for (const auto& one : series) count += static_cast<std::int64_t>(one->samples.size());
    return count;
}

std::int32_t TimeSeriesList::MemorySize() const {
    std::int64_t bytes = Length(name);
    for (const auto& one : series) bytes += one->MemorySize();
    return ClampedSize(bytes);
}

void TimeSeriesList::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект списка временных последовательностей, имя - " + name);
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("количество последовательностей: " + std::to_string(series.size()));
    lines.push_back("количество отсчетов: " + std::to_string(SampleCount()));
}

void TimeSeriesList::GridRow(std::vector<std::string>& cells) const {
    cells.push_back(name);
    cells.push_back(std::to_string(series.size()));
    cells.push_back(std::to_string(SampleCount()));
}

void TimeSeriesList::Write(Serializer& stream) const {
    stream.WriteString(name);
    WriteObjects(stream, series);
}

void TimeSeriesList::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    ReadObjects(stream, series);
}

// ---- the program-wide lists

void RefreshTimeSeriesListGrid(Workspace& workspace) {
    RefreshListPage(workspace, TFileListForm::kTimeSeriesLists,
                    workspace.fileListForm.STimeSeriesList, workspace.timeSeriesLists);
}

void SaveTimeSeriesList(Workspace& workspace, const std::string& path, std::int32_t index) {
    SaveListFile(workspace, workspace.timeSeriesLists, index, path);
}

void RestoreTimeSeriesList(Workspace& workspace, const std::string& path) {
    RestoreListFile(workspace, workspace.timeSeriesLists, path);
    RefreshTimeSeriesListGrid(workspace);
    workspace.commConsole->Print("восстановлен список временных последовательностей" + path);
}

void EraseTimeSeriesList(Workspace& workspace, std::int32_t index) {
    workspace.timeSeriesLists.erase(workspace.timeSeriesLists.begin() + index);
    RefreshTimeSeriesListGrid(workspace);
}
