#pragma once

#include <stdexcept>
#include <string>

// The one failure type of the programs: a command, a handler or an algorithm
// throws it with a code page 1251 text, and the console prints that text.
class Failure : public std::runtime_error {
  public:
    explicit Failure(const std::string& text) : std::runtime_error(text) {}
};
