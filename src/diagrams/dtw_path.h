#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "speech/stage_objects.h"

class SpeechFile;
class Workspace;

// What a DTW path page shows: the hypothesis last drawn there and the text
// of its drawing command without the indices.
struct DTWVisualized {
    std::int32_t list = 0;
    std::int32_t file = 0;
    std::int32_t hypothesisObject = 0;  // in the file's hypothesis objects
    std::int32_t word = 0;              // in the object's word hypotheses
    std::int32_t hypothesis = 0;        // of that word
    std::string command;                // e.g. ">diagram dtw pathdist tract hypothesys"
};

// What a DTW path page keeps: the record of what it shows, and for each
// hypothesis number its lists offered, the command line that draws it.
// Entries are added or overwritten, never removed.
struct DtwPathPage {
    DTWVisualized shown;
    std::map<std::int32_t, std::string> commands;
};

// A hypothesis of a visualising recognition, found by the five indices of a
// drawing command.
struct DrawnHypothesis {
    const SpeechFile& file;
    const Hypothesis& object;
    const Assumpt& assumpt;
};

// Finds the hypothesis, checking the indices and the matrices in order and
// throwing the first check's text.
DrawnHypothesis HypothesisToDraw(const Workspace& workspace, const DTWVisualized& indices);

// The path's cells as consecutive (column, row) pairs.
std::vector<float> PathCells(const std::vector<TractP>& path);
// A copy of `matrix` (columns of rows) in which every cell of the path is
// negative, the mark of a path cell for the plotter. Points outside the
// matrix are passed over.
FloatTable MatrixWithPath(const FloatTable& matrix, const std::vector<TractP>& path);
// The local distance of every point, in path order.
std::vector<float> PathDistances(const std::vector<TractP>& path);
// Whether the path is stored from its last cell back: the first point lies
// beyond the second. A path of one point runs forward.
bool RunsBackward(const std::vector<TractP>& path);
// The word's samples along the path: `step` samples of the word frame of
// each point, from `wordBegin` upward on a forward path and from `wordEnd`
// downward on a backward one. Samples beyond the recording are left out.
std::vector<float> WarpedSignal(const std::vector<TractP>& path, std::span<const float> samples,
                                std::int32_t step, std::int32_t wordBegin, std::int32_t wordEnd);

// The three lists of a DTW page as its filler makes them, each with its
// chosen item (-1 for none).
struct DtwChoices {
    std::vector<std::string> objects;
    std::vector<std::string> words;
    std::vector<std::string> hypotheses;
    int object = -1;
    int word = -1;
    int hypothesis = -1;
};

// The lists for the file (list, file): its hypothesis objects and its words,
// with the record's choices, and the hypotheses of the chosen word of the
// chosen object. For each hypothesis k, `commands[k]` becomes the command
// that draws it: `command`, then list, file, `object`, the word and k, each
// after a blank, and a blank. A file, object or word that does not exist
// gives no item and is never read.
DtwChoices FillDtwChoices(const Workspace& workspace, const DTWVisualized& record,
                          std::int32_t list, std::int32_t file, std::int32_t object,
                          const std::string& command,
                          std::map<std::int32_t, std::string>& commands);
