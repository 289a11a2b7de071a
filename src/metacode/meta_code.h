#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Serializer;

// A task written in #-tagged text and the result that a code generator (or
// the user) wrote for it.
class TaskResult {
  public:
    TaskResult();

    void Info(std::vector<std::string>& lines) const;

    std::vector<std::string> taskLines;
    std::vector<std::string> resultLines;
    std::string name;
    // Tells this object from every other one made in the program run, so
    // that a commit of the text window never lands in another object that
    // has taken its place in the lists.
    const std::uint64_t serial;
};

// A sample of source text.
class Codelet {
  public:
    Codelet();

    void Info(std::vector<std::string>& lines) const;

    std::vector<std::string> lines;
    std::string name;
    const std::uint64_t serial;
};

// A named container of tasks with their results and of code samples. The
// metacode file holds its items but not its name.
class MetaCode {
  public:
    void Info(std::vector<std::string>& lines) const;

    // The metacode file: the task-result count, per task-result its task
    // lines, result lines and name; then the codelet count, per codelet its
    // lines and name.
    void Write(Serializer& stream) const;
    // Replaces the items with those of the file; a negative count fails.
    void Read(Serializer& stream);

    // The name and the two counts; the grid adds the index.
    void GridRow(std::vector<std::string>& cells) const;

    std::vector<std::unique_ptr<TaskResult>> taskResults;
    std::vector<std::unique_ptr<Codelet>> codelets;
    std::string name;
};
