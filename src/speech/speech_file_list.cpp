#include "speech/speech_file_list.h"

#include <cstdio>
#include <ctime>

#include "speech/number_text.h"
#include "speech/object_list_stream.h"

namespace {

std::int64_t TotalLength(const std::vector<std::string>& texts) {
    std::int64_t length = 0;
    for (const std::string& text : texts) length += static_cast<std::int64_t>(text.size());
    return length;
}

// The first eight fields; the daylight-saving flag is not stored.
void WriteCreated(Serializer& stream, const CalendarTime& t) {
    for (std::int32_t field : {t.seconds, t.minutes, t.hours, t.dayOfMonth, t.month,
                               t.yearsSince1900, t.weekday, t.dayOfYear})
        stream.WriteInt(field);
}

void ReadCreated(Serializer& stream, CalendarTime& t) {
    for (std::int32_t* field : {&t.seconds, &t.minutes, &t.hours, &t.dayOfMonth, &t.month,
                                &t.yearsSince1900, &t.weekday, &t.dayOfYear})
        stream.ReadInt(*field);
}

template <class T>
void AddIndexedNames(std::vector<std::string>& lines,
                     const std::vector<std::unique_ptr<T>>& objects) {
    for (std::size_t i = 0; i < objects.size(); ++i)
        lines.push_back(std::to_string(i) + " " + objects[i]->name);
}

}  // namespace

CalendarTime CalendarTime::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_sec,  local.tm_min,  local.tm_hour, local.tm_mday, local.tm_mon,
            local.tm_year, local.tm_wday, local.tm_yday, local.tm_isdst};
}

std::string CalendarTime::Text() const {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A stream may hold any numbers here; they are shown, never used as indices.
    const char* day = weekday >= 0 && weekday < 7 ? kDays[weekday] : "???";
    const char* monthName = month >= 0 && month < 12 ? kMonths[month] : "???";
    char text[96];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04lld\n", day, monthName,
                  dayOfMonth, hours, minutes, seconds,
                  static_cast<long long>(yearsSince1900) + 1900);
    return text;
}

// ---- ReportPlan

void ReportPlan::Info(std::vector<std::string>& lines) const {
    lines.push_back("План выполнения отчетов: " + name);
    lines.push_back("Создан: " + created.Text());
    lines.push_back("Отчеты этапа обработки:");
    for (std::size_t i = 0; i < stageReports.size(); ++i)
        lines.push_back(std::to_string(i) + ". " + stageReports[i]);
    lines.push_back("Производные отчеты:");
    for (std::size_t i = 0; i < derivedReports.size(); ++i)
        lines.push_back(std::to_string(i) + ". " + derivedReports[i]);
}

std::int32_t ReportPlan::MemorySize() const {
    return ClampedSize(static_cast<std::int64_t>(name.size()) + 36 + TotalLength(stageReports) +
                       TotalLength(derivedReports));
}

void ReportPlan::Write(Serializer& stream) const {
    stream.WriteString(name);
    WriteCreated(stream, created);
    stream.WriteStrings(stageReports);
    stream.WriteStrings(derivedReports);
}

void ReportPlan::Read(Serializer& stream) {
    stream.ReadString(name);
    ReadCreated(stream, created);
    stream.ReadStrings(stageReports);
    stream.ReadStrings(derivedReports);
}

// ---- Report

void Report::Info(std::vector<std::string>& out) const {
    out.push_back("План выполнения отчетов: " + name);
    out.push_back("Создан: " + created.Text());
    out.push_back(items.empty() ? "не сгенерирован" : "сгенерирован");
    out.push_back("всего " + std::to_string(items.size()) + " элементов");
}

std::int32_t Report::MemorySize() const {
    return ClampedSize(static_cast<std::int64_t>(name.size()) + 36 + TotalLength(lines) +
                       48 * static_cast<std::int64_t>(items.size()));
}

void Report::Write(Serializer& stream) const {
    stream.WriteString(name);
    WriteCreated(stream, created);
    stream.WriteStrings(lines);
    stream.WriteSize(items.size());
    for (const reportSample& item : items) {
        stream.WriteString(item.text);
        stream.WriteInt(item.alignment);
        stream.WriteInt(item.column);
        stream.WriteBool(item.wrap);
        stream.WriteInt(item.width);
        stream.WriteInt(item.blankLines);
    }
}

void Report::Read(Serializer& stream) {
    items.clear();
    stream.ReadString(name);
    ReadCreated(stream, created);
    stream.ReadStrings(lines);
    // Each item is at least its text's length and five int32 values.
    for (std::size_t count = stream.ReadCount(6 * 4); count > 0; --count) {
        reportSample& item = items.emplace_back();
        stream.ReadString(item.text);
        stream.ReadInt(item.alignment);
        stream.ReadInt(item.column);
        stream.ReadBool(item.wrap);
        stream.ReadInt(item.width);
        stream.ReadInt(item.blankLines);
    }
}

// ---- SpeechFileList

void SpeechFileList::DeleteItems() {
    files.clear();
    plans.clear();
    reports.clear();
}

void SpeechFileList::Info(std::vector<std::string>& lines) const {
    lines.push_back("в списке находится " + std::to_string(files.size()) + " файлов со звуком");
    for (std::size_t i = 0; i < files.size(); ++i)
        lines.push_back(std::to_string(i) + " " + files[i]->name + " " +
                        files[i]->tag.attachedFile);
    lines.push_back("в списке находится " + std::to_string(plans.size()) + " планов отчетов");
    AddIndexedNames(lines, plans);
    lines.push_back("в списке находится " + std::to_string(reports.size()) + " отчетов");
    AddIndexedNames(lines, reports);
}

std::int32_t SpeechFileList::MemorySize() const {
    std::int64_t bytes = 0;
    for (const auto& file : files) bytes += file->MemorySize();
    for (const auto& plan : plans) bytes += plan->MemorySize();
    for (const auto& report : reports) bytes += report->MemorySize();
    return ClampedSize(bytes);
}

void SpeechFileList::GridRow(std::vector<std::string>& cells) const {
    cells.push_back(name);
    cells.push_back(std::to_string(files.size()));
    cells.push_back(std::to_string(MemorySize()));
}

void SpeechFileList::Write(Serializer& stream) const {
    RequireComposableName(stream, name);
    stream.WriteString(name);
    WriteObjects(stream, files);
    WriteObjects(stream, plans);
    WriteObjects(stream, reports);
}

void SpeechFileList::Read(Serializer& stream) {
    DeleteItems();
    stream.ReadString(name);
    RequireComposableName(stream, name);
    ReadObjects(stream, files);
    ReadObjects(stream, plans);
    ReadObjects(stream, reports);
}
