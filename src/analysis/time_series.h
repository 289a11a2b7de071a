#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/serializer.h"
#include "speech/stage_objects.h"

class Workspace;

// A named series of float samples, how it was obtained, and the
// fractal-dimension estimates made from it, which it owns.
class TimeSeries : public CostFields {
  public:
    // Empties the samples and the algorithm text and deletes the estimates;
    // the name and the costs stay.
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    // Clears the series, then reads a series that Write wrote.
    void Read(Serializer& stream);

    std::string name;
    std::string algorithm;
    std::vector<float> samples;
    std::vector<std::unique_ptr<FractalDimension>> fracdims;
};

// A named list that owns its time series.
class TimeSeriesList {
  public:
    void Clear() { series.clear(); }
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    // The number of samples of all its series.
    std::int64_t SampleCount() const;
    // The name, the number of series and their samples in all.
    void GridRow(std::vector<std::string>& cells) const;
    void Write(Serializer& stream) const;
    // Clears the list, then reads a list that Write wrote.
    void Read(Serializer& stream);

    std::string name;
    std::vector<std::unique_ptr<TimeSeries>> series;
};

// The program-wide time-series lists: their page of the objects window and
// their file. Failures throw the texts the commands print.
void RefreshTimeSeriesListGrid(Workspace& workspace);
// An index out of range is refused before any file is touched.
void SaveTimeSeriesList(Workspace& workspace, const std::string& path, std::int32_t index);
// Appends the list read, hands its index back and refreshes the page; a file
// that cannot be read whole adds nothing.
void RestoreTimeSeriesList(Workspace& workspace, const std::string& path);
// `index` is valid.
void EraseTimeSeriesList(Workspace& workspace, std::int32_t index);
