#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The value of one entry of a #-tagged text: the integers, the texts and the
// real numbers that the entry's kind collects, each in token order. Only the
// recogniser's kind `parameter` fills `reals`.
struct Data {
    std::vector<std::int32_t> ints;
    std::vector<std::string> texts;
    std::vector<float> reals;
};

// Entries of a #-tagged text by key, in byte order of the keys.
using TaggedEntries = std::map<std::string, Data>;
