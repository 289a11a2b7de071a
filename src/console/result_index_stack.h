#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The stack through which a command that creates an object hands the new
// object's position back to the code that issued the command. Issuers push
// -1 and pop; create commands only overwrite the top; a failed command
// empties the stack, which tells every enclosing issuer that it failed.
class ResultIndexStack {
  public:
    void Push() { entries_.push_back(-1); }
    bool Empty() const { return entries_.empty(); }
    std::int32_t Top() const { return entries_.back(); }
    void Pop() { entries_.pop_back(); }
    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }

    // What a create command does after appending to a list of `listSize`
    // objects: the new object's position goes to the top, if there is one.
    void ReportCreated(std::size_t listSize) {
        if (!entries_.empty()) entries_.back() = static_cast<std::int32_t>(listSize) - 1;
    }

  private:
    std::vector<std::int32_t> entries_;
};
