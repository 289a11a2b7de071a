#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// The one failure type of the programs: a command, a handler or an algorithm
// throws it with a code page 1251 text, and the console prints that text.
class Failure : public std::runtime_error {
  public:
    explicit Failure(const std::string& text) : std::runtime_error(text) {}
};

// The object at `index` of a list of owned objects, or `failure` thrown when
// the index is out of range.
template <class Objects>
auto& Element(Objects& objects, std::int32_t index, const char* failure) {
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) throw Failure(failure);
    return *objects[static_cast<std::size_t>(index)];
}
