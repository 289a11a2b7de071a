#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The value of one entry of a #-tagged text: the integers and the texts that
// the entry's kind collects.
struct Data {
    std::vector<std::int32_t> ints;
    std::vector<std::string> texts;
};

// Entries of a #-tagged text by key, in byte order of the keys.
using TaggedEntries = std::map<std::string, Data>;
