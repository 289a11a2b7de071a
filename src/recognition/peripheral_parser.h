#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/progress.h"

class GaussMix;
class HMM;
class Workspace;

// Imports a hidden Markov model from an HTK model file into a word model of
// a pattern list and a Gauss-mixture codebook of a codebook list. The
// targets are set by the "set periparser" commands; -1 is none chosen, which
// the import refuses like any index that addresses nothing.
//
// The reader takes the subset of HTK's text definition language that HTK's
// tools write for single-stream diagonal models: global options, "~s" and
// "~v" macros and "~h" models in one file. Of several models the first one
// is read; the macros it names are taken from their definitions.
class PeripheralParser {
  public:
    std::int32_t OutIndex = -1;       // pattern list receiving the word model
    std::int32_t OutUnderIndex = -1;  // word model in that list
    std::int32_t CodeIndexList = -1;  // codebook list receiving the mixtures
    std::int32_t CodeIndex = -1;      // Gauss-mixture codebook in that list

    AProgress progress{"загрузка данных из файлов внешнего формата", 2};

    // Character positions in a text; -1 is before the first and, as a
    // limit, nothing found.
    using Position = std::int64_t;

    // Reads the file (profile 1, the only source kind), checks the four
    // targets, then reads the model with ParseHTK. A failure leaves the
    // targets as they were.
    void ParseHTKFile(Workspace& workspace, const std::string& path, std::int32_t profile) const;

    // Reads the model of `text`. Only when the whole model was read does it
    // replace `model` (name, states, transitions; the algorithm text empty)
    // and append the mixtures of its emitting states to `codebook`, the
    // states naming them by their index there; a failure changes neither.
    static void ParseHTK(const std::string& text, HMM& model, GaussMix& codebook);

    // The next region after `position` that `opening` opens and the
    // one-character `closing` ends, searched up to `limit`. On return the
    // region is `position` .. `limit` (empty when limit < position), or limit
    // is -1 when there is none. The character at `position` itself is never
    // examined.
    static void FindRegion(const std::string& text, const std::string& opening,
                           const std::string& closing, Position& position, Position& limit);
    // The runs of characters other than blank, carriage return and line feed
    // within first .. last.
    static void SplitTokens(const std::string& text, Position first, Position last,
                            std::vector<std::string>& tokens);
    // Appends the integers the tokens of first .. last begin with; a token
    // other than "0" that gives 0 fails.
    static void ParseInts(const std::string& text, Position first, Position last,
                          std::vector<std::int32_t>& values);
    // Appends the decimal numbers the tokens of first .. last begin with (0
    // for a token that begins with none).
    static void ParseFloats(const std::string& text, Position first, Position last,
                            std::vector<float>& values);
};
