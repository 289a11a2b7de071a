#include "recognition/fv_pattern.h"

#include "recognition/hmm.h"
#include "speech/number_text.h"
#include "speech/object_list_stream.h"

namespace {

std::int64_t Length(const std::string& text) { return static_cast<std::int64_t>(text.size()); }

// An empty speaker or file is shown as undetermined.
std::string OrUndetermined(const std::string& text) { return text.empty() ? "не определен" : text; }

}  // namespace

// ---- FVPattern

void FVPattern::Clear() {
    loaded = false;
    vectors.clear();
}

void FVPattern::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект эталона слова, слово - " + word);
    lines.push_back(loaded ? "загружен" : "выгружен из памяти");
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("алгоритм получения: " + algorithm);
    lines.push_back("количество ВП эталона: " + std::to_string(vectors.size()));
    lines.push_back("диктор -" + OrUndetermined(speaker));
    lines.push_back("файл -" + OrUndetermined(file));
    lines.push_back("время получения: " + std::to_string(computeMs) + " миллисекунд");
    lines.push_back("предсказанное время получения: " + std::to_string(predictedMs) +
                    " миллисекунд");
    lines.push_back("степень полинома сложности: " + GeneralText(complexityDegree));
    lines.push_back("коэффициент полинома сложности: " + GeneralText(complexityCoefficient));
}

std::int32_t FVPattern::MemorySize() const {
    std::int64_t floats = 0;
    for (const auto& vector : vectors) floats += static_cast<std::int64_t>(vector.size());
    return ClampedSize(Length(word) + Length(algorithm) + Length(speaker) + Length(file) + 16 +
                       4 * floats);
}

void FVPattern::Write(Serializer& stream) const {
    stream.WriteString(word);
    stream.WriteBool(loaded);
    stream.WriteString(algorithm);
    stream.WriteInt(computeMs);
    stream.WriteInt(predictedMs);
    stream.WriteFloat(complexityDegree);
    stream.WriteFloat(complexityCoefficient);
    stream.WriteString(speaker);
    stream.WriteString(file);
    stream.WriteFiniteFloatTable(vectors);
}

void FVPattern::Read(Serializer& stream) {
    Clear();
    stream.ReadString(word);
    stream.ReadBool(loaded);
    stream.ReadString(algorithm);
    stream.ReadInt(computeMs);
    stream.ReadInt(predictedMs);
    stream.ReadFloat(complexityDegree);
    stream.ReadFloat(complexityCoefficient);
    stream.ReadString(speaker);
    stream.ReadString(file);
    // The vectors are compared by the recognition, which a NaN or an infinity
    // would make meaningless.
    stream.ReadFiniteFloatTable(vectors);
}

// ---- FVPatternList

FVPatternList::FVPatternList() = default;

FVPatternList::~FVPatternList() = default;

void FVPatternList::Clear() {
    patterns.clear();
    models.clear();
    transcriptions.clear();
}

void FVPatternList::Info(std::vector<std::string>& lines) const {
    lines.push_back("в списке находится " + std::to_string(patterns.size()) + " эталонов");
    for (std::size_t i = 0; i < patterns.size(); ++i)
        lines.push_back(std::to_string(i) + " " + patterns[i]->word + " " + patterns[i]->speaker);
    lines.push_back("в списке находится " + std::to_string(models.size()) + " моделей слов из HMM");
    for (std::size_t j = 0; j < models.size(); ++j)
        lines.push_back(std::to_string(j) + " " + models[j]->name);
    lines.push_back("в списке находится " + std::to_string(transcriptions.size()) +
                    " транскрипций слов");
    for (std::size_t k = 0; k < transcriptions.size(); ++k)
        lines.push_back(std::to_string(k) + " " + transcriptions[k]->name);
}

std::int32_t FVPatternList::MemorySize() const {
    std::int64_t bytes = Length(name);
    for (const auto& pattern : patterns) bytes += pattern->MemorySize();
    for (const auto& model : models) bytes += model->MemorySize();
    for (const auto& transcription : transcriptions) bytes += transcription->MemorySize();
    return ClampedSize(bytes);
}

// Only the patterns are counted; models and transcriptions add to the memory.
void FVPatternList::GridRow(std::vector<std::string>& cells) const {
    cells.push_back(name);
    cells.push_back(std::to_string(patterns.size()));
    cells.push_back(std::to_string(MemorySize()));
}

void FVPatternList::Write(Serializer& stream) const {
    stream.WriteString(name);
    WriteObjects(stream, patterns);
    WriteObjects(stream, models);
    WriteObjects(stream, transcriptions);
}

void FVPatternList::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    ReadObjects(stream, patterns);
    ReadObjects(stream, models);
    ReadObjects(stream, transcriptions);
}
