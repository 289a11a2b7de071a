#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "console/tagged_text.h"

class MetaCodeGenerator;
class SoleGenerator;
class TaskResult;
class Workspace;

// One run of a generator on one task, the steps that every generator shares:
// the task index check, this run's two levels of the engine's stacks (removed
// on every exit, so a failed run leaves nothing behind), the task read as
// tagged text, the checks of its entries, the sub-tasks run through the
// console, and the result written back.
class GeneratorRun {
  public:
    // Checks the task index, pushes this run's levels and reads the task
    // lines into the first.
    GeneratorRun(MetaCodeGenerator& engine, Workspace& workspace, const SoleGenerator& generator,
                 std::int32_t metaCode, std::int32_t task);
    ~GeneratorRun();
    GeneratorRun(const GeneratorRun&) = delete;
    GeneratorRun& operator=(const GeneratorRun&) = delete;

    // This run's task entries and the entries of its sub-tasks' results.
    TaggedEntries& Task() { return *taskLevel_; }
    TaggedEntries& SubResults() { return *subResultLevel_; }

    void ClearResult();

    // The entry of the task under `key`; a missing one fails with
    // "в задании не найден параметр " and the key.
    const Data& Entry(const std::string& key);
    // Every key in order, the first missing one failing as above.
    void Require(const std::vector<std::string>& keys);
    // The first text or integer of an entry that must hold one.
    const std::string& FirstText(const std::string& key);
    std::int32_t FirstInt(const std::string& key);

    // "//сгенерировано " + the generator's name + " время: " + the time.
    std::string HeaderComment() const;

    // Runs `generator` on a new task `name` of this metacode with
    // `taskLines`, typing the commands into the console, and reads the
    // sub-task's result into SubResults(). A nested command that fails ends
    // this run with a text naming the sub-task.
    void SubTask(const std::string& generator, const std::vector<std::string>& taskLines,
                 const std::string& name);
    // The usual name: "for_gen_" + generator.
    void SubTask(const std::string& generator, const std::vector<std::string>& taskLines) {
        SubTask(generator, taskLines, "for_gen_" + generator);
    }
    // The texts of a sub-result entry, which the last sub-task must have
    // written with at least one text.
    const std::vector<std::string>& SubTexts(const std::string& key);
    const std::string& SubText(const std::string& key) { return SubTexts(key).front(); }

    // Appends the result lines, removes this run's levels and has the console
    // show the task with its result.
    void Finish(const std::vector<std::string>& result);

  private:
    TaskResult& TaskAt(std::int32_t index);
    void RemoveLevels();

    MetaCodeGenerator& engine_;
    Workspace& workspace_;
    const SoleGenerator& generator_;
    const std::int32_t metaCode_;
    const std::int32_t task_;
    bool ownsLevels_ = false;
    std::list<TaggedEntries>::iterator taskLevel_;
    std::list<TaggedEntries>::iterator subResultLevel_;
    // The last sub-task, as its failures name it.
    std::string lastSubTask_;
};
