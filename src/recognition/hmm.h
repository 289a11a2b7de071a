#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/serializer.h"

// A hidden Markov model: its states name the mixtures of a Gauss-mixture
// codebook by index (-1 for a state without an output distribution), and a
// transition matrix links them. In a pattern list it models a word; in a
// codebook list an allophone.
class HMM {
  public:
    // Empties the states, the transitions, the algorithm and the name.
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    // Clears the model, then reads a record that Write wrote.
    void Read(Serializer& stream);

    std::string name;
    std::string algorithm;
    std::vector<std::int32_t> states;
    FloatTable transitions;  // row i, column j: the move from state i to state j
};
