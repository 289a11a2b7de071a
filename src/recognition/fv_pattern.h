#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/serializer.h"
#include "speech/stage_objects.h"

class HMM;

// A word pattern: the feature vectors of one spoken word, with the word, the
// speaker and the file it came from, how it was made and what that cost.
class FVPattern : public CostFields {
  public:
    // Marks the pattern unloaded and empties its vectors; texts and costs stay.
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    // Clears the pattern, then reads a record that Write wrote.
    void Read(Serializer& stream);

    bool loaded = false;
    std::string word;
    std::string algorithm;  // may hold line feeds
    std::string speaker;
    std::string file;
    FloatTable vectors;  // one per frame of the word, in time order
};

// A named list of word patterns, word models and word transcriptions.
class FVPatternList {
  public:
    FVPatternList();
    ~FVPatternList();
    FVPatternList(const FVPatternList&) = delete;
    FVPatternList& operator=(const FVPatternList&) = delete;

    // Deletes every pattern, model and transcription; the name stays.
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    // Appends the list's grid cells: name, number of patterns, memory.
    void GridRow(std::vector<std::string>& cells) const;
    void Write(Serializer& stream) const;
    // Clears the list, then reads a list that Write wrote.
    void Read(Serializer& stream);

    std::string name;
    std::vector<std::unique_ptr<FVPattern>> patterns;
    std::vector<std::unique_ptr<HMM>> models;
    std::vector<std::unique_ptr<TranscriptionPattern>> transcriptions;
};
