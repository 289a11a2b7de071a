#include "diagrams/dtw_path.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "console/failure.h"
#include "console/workspace.h"
#include "speech/number_text.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

namespace {

// The element of `items` at `index`, or null when there is none.
template <class Items>
auto At(const Items& items, std::int32_t index) -> decltype(&*items[0]) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
    return &*items[static_cast<std::size_t>(index)];
}

const SpeechFile* FileAt(const Workspace& workspace, std::int32_t list, std::int32_t file) {
    const SpeechFileList* files = At(workspace.speechFileLists, list);
    return files == nullptr ? nullptr : At(files->files, file);
}

bool Inside(const std::vector<std::vector<Assumpt>>& words, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < words.size();
}

}  // namespace

DrawnHypothesis HypothesisToDraw(const Workspace& workspace, const DTWVisualized& indices) {
    const SpeechFileList* list = At(workspace.speechFileLists, indices.list);
    if (list == nullptr) throw Failure("индекс списка за пределами");
    const SpeechFile* file = At(list->files, indices.file);
    if (file == nullptr) throw Failure("индекс файла за пределами");
    const Hypothesis* object = At(file->hypotheses, indices.hypothesisObject);
    if (object == nullptr) throw Failure("неправильный индекс объекта гипотез");
    const auto& words = object->wordHypotheses;
    if (words.empty()) throw Failure("гипотез нет, рисовать нечего");
    if (!Inside(words, indices.word)) throw Failure("столько слов в буфере нет");
    const std::vector<Assumpt>& hypotheses = words[static_cast<std::size_t>(indices.word)];
    if (indices.hypothesis < 0 || static_cast<std::size_t>(indices.hypothesis) >= hypotheses.size())
        throw Failure("столько гипотез для данного слова нет");
    const Assumpt& assumpt = hypotheses[static_cast<std::size_t>(indices.hypothesis)];
    // Both pages test this matrix: a visualising recognition fills the two
    // together.
    if (assumpt.distanceMatrix.empty())
        throw Failure("такой видеограммы нет, возможно был выбран неправильный режим ДП");
    return {*file, *object, assumpt};
}

std::vector<float> PathCells(const std::vector<TractP>& path) {
    std::vector<float> cells;
    cells.reserve(path.size() * 2);
    for (const TractP& point : path) {
        cells.push_back(static_cast<float>(point.column));
        cells.push_back(static_cast<float>(point.row));
    }
    return cells;
}

FloatTable MatrixWithPath(const FloatTable& matrix, const std::vector<TractP>& path) {
    FloatTable marked = matrix;
    for (const TractP& point : path) {
        if (point.column < 0 || static_cast<std::size_t>(point.column) >= marked.size()) continue;
        std::vector<float>& column = marked[static_cast<std::size_t>(point.column)];
        if (point.row < 0 || static_cast<std::size_t>(point.row) >= column.size()) continue;
        float& cell = column[static_cast<std::size_t>(point.row)];
        cell = -std::fabs(cell);
    }
    return marked;
}

std::vector<float> PathDistances(const std::vector<TractP>& path) {
    std::vector<float> distances;
    distances.reserve(path.size());
    for (const TractP& point : path) distances.push_back(point.distance);
    return distances;
}

bool RunsBackward(const std::vector<TractP>& path) {
    if (path.size() < 2) return false;
    return static_cast<std::int64_t>(path[0].column) + path[0].row >
           static_cast<std::int64_t>(path[1].column) + path[1].row;
}

std::vector<float> WarpedSignal(const std::vector<TractP>& path, std::span<const float> samples,
                                std::int32_t step, std::int32_t wordBegin, std::int32_t wordEnd) {
    const bool backward = RunsBackward(path);
    const auto count = static_cast<std::int64_t>(samples.size());
    std::vector<float> signal;
    std::vector<float> segment;
    const std::int64_t firstRow = path.empty() ? 0 : path[0].row;
    std::int64_t previousRow = firstRow;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::int64_t row = path[i].row;
        if (i == 0 || (backward ? row < previousRow : row > previousRow)) {
            // k word frames from the first point, each `step` samples; only
            // the samples that exist of the frame's span.
            const std::int64_t k = std::llabs(row - firstRow);
            const std::int64_t from =
                backward ? wordEnd - k * step - step + 1 : wordBegin + k * step;
            const std::int64_t first = std::max<std::int64_t>(from, 0);
            const std::int64_t last = std::min<std::int64_t>(from + step, count);
            segment.clear();
            if (first < last) {
                segment.assign(samples.begin() + first, samples.begin() + last);
                if (backward) std::reverse(segment.begin(), segment.end());
            }
        }
        previousRow = row;
        signal.insert(signal.end(), segment.begin(), segment.end());
    }
    return signal;
}

DtwChoices FillDtwChoices(const Workspace& workspace, const DTWVisualized& record,
                          std::int32_t list, std::int32_t file, std::int32_t object,
                          const std::string& command,
                          std::map<std::int32_t, std::string>& commands) {
    DtwChoices choices;
    const SpeechFile* speechFile = FileAt(workspace, list, file);
    if (speechFile == nullptr) return choices;
    for (std::size_t i = 0; i < speechFile->hypotheses.size(); ++i) {
        std::string entry = "[";
        entry += std::to_string(i) + "] " + speechFile->hypotheses[i]->name;
        choices.objects.push_back(entry);
        if (static_cast<std::int64_t>(i) == record.hypothesisObject)
            choices.object = static_cast<int>(i);
    }
    for (std::size_t j = 0; j < speechFile->words.size(); ++j) {
        std::string entry = "[";
        entry += std::to_string(j) + "] " + speechFile->words[j];
        choices.words.push_back(entry);
        if (static_cast<std::int64_t>(j) == record.word) choices.word = static_cast<int>(j);
    }
    // The words of the recording may be fewer than the object's words, and
    // the record may name an object dismissed since.
    if (choices.object < 0 || choices.word < 0) return choices;
    const auto& words =
        speechFile->hypotheses[static_cast<std::size_t>(choices.object)]->wordHypotheses;
    if (!Inside(words, choices.word)) return choices;
    const std::vector<Assumpt>& hypotheses = words[static_cast<std::size_t>(choices.word)];
    std::string indices = " ";
    indices += std::to_string(list) + " " + std::to_string(file) + " " + std::to_string(object) +
               " " + std::to_string(choices.word) + " ";
    for (std::size_t k = 0; k < hypotheses.size(); ++k) {
        const Assumpt& a = hypotheses[k];
        std::string entry = "[";
        entry += std::to_string(k) + "] \"" + a.word + "\":" + GeneralText(a.weight, 10) + " " +
                 a.dictor + " " + a.file;
        choices.hypotheses.push_back(entry);
        commands[static_cast<std::int32_t>(k)] = command + indices + std::to_string(k) + " ";
        if (static_cast<std::int64_t>(k) == record.hypothesis)
            choices.hypothesis = static_cast<int>(k);
    }
    return choices;
}
