#pragma once

#include <cstdint>
#include <string>
#include <utility>

class MetaCodeGenerator;
class Workspace;

// One code generator: reads a task of a metacode, written as #-tagged text,
// and writes the generated source into that task's result lines. It reaches
// the metacodes, and the console through which it runs its sub-tasks,
// through the workspace.
class SoleGenerator {
  public:
    SoleGenerator(std::string name, std::string description)
        : name(std::move(name)), description(std::move(description)) {}
    virtual ~SoleGenerator() = default;
    SoleGenerator(const SoleGenerator&) = delete;
    SoleGenerator& operator=(const SoleGenerator&) = delete;

    // `metaCodeIndex` is a valid index; the task index is checked here.
    virtual void Generate(MetaCodeGenerator& engine, Workspace& workspace,
                          std::int32_t metaCodeIndex, std::int32_t taskIndex) = 0;

    std::string name;
    std::string description;
};
