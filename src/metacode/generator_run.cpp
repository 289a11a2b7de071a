#include "metacode/generator_run.h"

#include <cstddef>

#include "console/failure.h"
#include "console/workspace.h"
#include "metacode/meta_code.h"
#include "metacode/meta_code_generator.h"
#include "console/tagged_text.h"

GeneratorRun::GeneratorRun(MetaCodeGenerator& engine, Workspace& workspace,
                           const SoleGenerator& generator, std::int32_t metaCode, std::int32_t task)
    : engine_(engine),
      workspace_(workspace),
      generator_(generator),
      metaCode_(metaCode),
      task_(task) {
    const auto& tasks = workspace.metaCodes.at(static_cast<std::size_t>(metaCode))->taskResults;
    if (task < 0 || static_cast<std::size_t>(task) >= tasks.size())
        throw Failure("дайте немедленно правильное задание! а то обижусь...");
    taskLevel_ = engine.taskScopeStack.emplace(engine.taskScopeStack.end());
    subResultLevel_ = engine.subResultStack.emplace(engine.subResultStack.end());
    ownsLevels_ = true;
    try {
        ParseTaggedText(TaskAt(task).taskLines, Task(), "");
    } catch (...) {
        RemoveLevels();  // no destructor runs after a failed constructor
        throw;
    }
}

GeneratorRun::~GeneratorRun() { RemoveLevels(); }

void GeneratorRun::RemoveLevels() {
    if (!ownsLevels_) return;
    engine_.taskScopeStack.erase(taskLevel_);
    engine_.subResultStack.erase(subResultLevel_);
    ownsLevels_ = false;
}

// Looked up again each time: the commands of a sub-task append to the list.
TaskResult& GeneratorRun::TaskAt(std::int32_t index) {
    const auto& metaCodes = workspace_.metaCodes;
    if (static_cast<std::size_t>(metaCode_) >= metaCodes.size())
        throw Failure("метакод " + std::to_string(metaCode_) + " исчез во время генерации");
    const auto& tasks = metaCodes[static_cast<std::size_t>(metaCode_)]->taskResults;
    if (index < 0 || static_cast<std::size_t>(index) >= tasks.size())
        throw Failure("задание " + std::to_string(index) + " исчезло во время генерации");
    return *tasks[static_cast<std::size_t>(index)];
}

void GeneratorRun::ClearResult() { TaskAt(task_).resultLines.clear(); }

const Data& GeneratorRun::Entry(const std::string& key) {
    const auto entry = Task().find(key);
    if (entry == Task().end()) throw Failure("в задании не найден параметр " + key);
    return entry->second;
}

void GeneratorRun::Require(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) Entry(key);
}

const std::string& GeneratorRun::FirstText(const std::string& key) {
    const Data& data = Entry(key);
    if (data.texts.empty()) throw Failure("в задании параметр " + key + " не содержит текста");
    return data.texts.front();
}

std::int32_t GeneratorRun::FirstInt(const std::string& key) {
    const Data& data = Entry(key);
    if (data.ints.empty()) throw Failure("в задании параметр " + key + " не содержит числа");
    return data.ints.front();
}

std::string GeneratorRun::HeaderComment() const {
    return "//сгенерировано " + generator_.name + " время: " + generationTime();
}

void GeneratorRun::SubTask(const std::string& generator,
                           const std::vector<std::string>& taskLines, const std::string& name) {
    const std::string metaCode = std::to_string(metaCode_);
    const auto created =
        IssueCommand(workspace_, ">create task in metacode " + metaCode + " " + name);
    if (!created || *created < 0) throw Failure("не удалось создать подзадачу " + name);
    lastSubTask_ = name + " (задание " + std::to_string(*created) + ")";
    std::vector<std::string>& lines = TaskAt(*created).taskLines;
    lines.insert(lines.end(), taskLines.begin(), taskLines.end());
    if (!IssueCommand(workspace_, ">generate code " + generator + " " + metaCode + " " +
                                      std::to_string(*created)))
        throw Failure("не выполнена подзадача " + lastSubTask_);
    ParseTaggedText(TaskAt(*created).resultLines, SubResults(), "");
}

const std::vector<std::string>& GeneratorRun::SubTexts(const std::string& key) {
    const auto entry = SubResults().find(key);
    if (entry == SubResults().end() || entry->second.texts.empty())
        throw Failure("подзадача " + lastSubTask_ + " не дала параметра " + key);
    return entry->second.texts;
}

void GeneratorRun::Finish(const std::vector<std::string>& result) {
    std::vector<std::string>& lines = TaskAt(task_).resultLines;
    lines.insert(lines.end(), result.begin(), result.end());
    RemoveLevels();
    IssueCommand(workspace_, ">edit taskresult " + std::to_string(metaCode_) + " " +
                                 std::to_string(task_));
}
