#include "metacode/meta_code.h"

#include "console/serializer.h"

namespace {

constexpr const char* kNoState = "этот объект не имеет выраженного состояния";

std::uint64_t NextSerial() {
    static std::uint64_t made = 0;
    return ++made;
}

// A stored string list and a string take at least their int32 counts.
constexpr std::size_t kTaskResultBytes = 3 * 4;
constexpr std::size_t kCodeletBytes = 2 * 4;

}  // namespace

TaskResult::TaskResult() : serial(NextSerial()) {}

void TaskResult::Info(std::vector<std::string>& lines) const { lines.push_back(kNoState); }

Codelet::Codelet() : serial(NextSerial()) {}

void Codelet::Info(std::vector<std::string>& lines) const { lines.push_back(kNoState); }

void MetaCode::Info(std::vector<std::string>& lines) const { lines.push_back(kNoState); }

void MetaCode::Write(Serializer& stream) const {
    stream.WriteSize(taskResults.size());
    for (const auto& task : taskResults) {
        stream.WriteStrings(task->taskLines);
        stream.WriteStrings(task->resultLines);
        stream.WriteString(task->name);
    }
    stream.WriteSize(codelets.size());
    for (const auto& codelet : codelets) {
        stream.WriteStrings(codelet->lines);
        stream.WriteString(codelet->name);
    }
}

void MetaCode::Read(Serializer& stream) {
    taskResults.clear();
    codelets.clear();
    for (std::size_t i = stream.ReadCount(kTaskResultBytes); i > 0; --i) {
        auto task = std::make_unique<TaskResult>();
        stream.ReadStrings(task->taskLines);
        stream.ReadStrings(task->resultLines);
        stream.ReadString(task->name);
        taskResults.push_back(std::move(task));
    }
    for (std::size_t i = stream.ReadCount(kCodeletBytes); i > 0; --i) {
        auto codelet = std::make_unique<Codelet>();
        stream.ReadStrings(codelet->lines);
        stream.ReadString(codelet->name);
        codelets.push_back(std::move(codelet));
    }
}

void MetaCode::GridRow(std::vector<std::string>& cells) const {
    cells = {name, std::to_string(taskResults.size()), std::to_string(codelets.size())};
}
