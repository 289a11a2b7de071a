#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/serializer.h"
#include "speech/speech_file.h"

// A calendar time broken down as the C library does it.
struct CalendarTime {
    std::int32_t seconds = 0;
    std::int32_t minutes = 0;
    std::int32_t hours = 0;
    std::int32_t dayOfMonth = 0;      // 1-31
    std::int32_t month = 0;           // 0-11
    std::int32_t yearsSince1900 = 0;  //
    std::int32_t weekday = 0;         // 0-6 from Sunday
    std::int32_t dayOfYear = 0;       // 0-365
    std::int32_t daylightSaving = 0;  // not stored in the stream

    // The local time now.
    static CalendarTime Now();
    // "Sat Mar 06 09:05:02 2004" and a line feed.
    std::string Text() const;
};

// A plan of the reports of an experiment.
class ReportPlan {
  public:
    ReportPlan() : created(CalendarTime::Now()) {}
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    std::string name;
    CalendarTime created;
    std::vector<std::string> stageReports;    // names of the processing stage's reports
    std::vector<std::string> derivedReports;  // names of the derived reports
};

// One item of a report.
struct reportSample {
    std::string text;
    std::int32_t alignment = 0;  // 0 left, 1 right, 2 centred, 3 from `column`
    std::int32_t column = 0;
    bool wrap = false;            // cut into pieces of `width` characters
    std::int32_t width = 0;       // 0: the text's own length
    std::int32_t blankLines = 0;  // -1: on the line of the item before

    bool operator==(const reportSample&) const = default;
};

// A report of an experiment.
class Report {
  public:
    Report() : created(CalendarTime::Now()) {}
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    std::string name;
    CalendarTime created;
    std::vector<std::string> lines;  // the rendered text
    std::vector<reportSample> items;
};

// A named list of speech files with the report plans and reports of its
// experiments; the list owns all of them.
class SpeechFileList {
  public:
    // Deletes every speech file, report plan and report.
    void DeleteItems();

    // Appends the list's lines; the caller passes an empty vector.
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    // The name, the number of speech files and the memory estimate.
    void GridRow(std::vector<std::string>& cells) const;
    // Refuses a name that Read refuses, before writing anything.
    void Write(Serializer& stream) const;
    // Reads a list record into this list, which DeleteItems empties first.
    // A name that would split a composed command line is refused.
    void Read(Serializer& stream);

    std::vector<std::unique_ptr<SpeechFile>> files;
    std::vector<std::unique_ptr<ReportPlan>> plans;
    std::vector<std::unique_ptr<Report>> reports;
    std::string name;
};
