#include "speech/stage_objects.h"

#include <cstddef>
#include <span>

#include "console/name_tables.h"
#include "speech/number_text.h"

namespace {

using Lines = std::vector<std::string>;

std::int64_t Length(const std::string& text) { return static_cast<std::int64_t>(text.size()); }

std::int64_t FloatCount(const FrameTable& table) {
    return static_cast<std::int64_t>(table.values().size());
}

// rows × columns of the first row; nothing when the matrix has no rows.
std::int64_t MatrixCells(const FloatTable& matrix) {
    if (matrix.empty()) return 0;
    return static_cast<std::int64_t>(matrix.size()) *
           static_cast<std::int64_t>(matrix.front().size());
}

std::string LoadedLine(bool loaded) { return loaded ? "загружен в память" : "выгружен из памяти"; }

}  // namespace

void AddCostLines(Lines& lines, const CostFields& cost, int digits) {
    lines.push_back("время вычисления: " + std::to_string(cost.computeMs) + " миллисекунд");
    lines.push_back("предсказанное время вычисления: " + std::to_string(cost.predictedMs) +
                    " миллисекунд");
    lines.push_back("степень полинома сложности: " + GeneralText(cost.complexityDegree, digits));
    lines.push_back("коэффициент полинома сложности: " +
                    GeneralText(cost.complexityCoefficient, digits));
}

namespace {

// The name of each code of a 1-based name table; a code the table does not
// have (only a foreign stream can hold one) is shown as its number.
void AddCodeNames(Lines& lines, const std::set<std::int32_t>& codes, const NameTable& table) {
    for (std::int32_t code : codes)
        lines.push_back(ValidCode(table, code) ? table[static_cast<std::size_t>(code - 1)]
                                               : std::to_string(code));
}

void AddBorderLines(Lines& lines, const IntPairs& pairs) {
    for (const auto& [first, last] : pairs)
        lines.push_back("границы: " + std::to_string(first) + "-" + std::to_string(last) +
                        " длина: " + std::to_string(static_cast<std::int64_t>(last) - first));
}

// The three lines every contour starts with after its title.
void AddContourLines(Lines& lines, const char* title, const std::string& name,
                     const std::string& history, bool loaded, std::int32_t memory) {
    lines.clear();
    lines.push_back(title);
    lines.push_back("имя: " + name);
    lines.push_back("алгоритм получения: " + history);
    lines.push_back(LoadedLine(loaded));
    lines.push_back("занимает в ОЗУ " + std::to_string(memory) + " байт");
}

}  // namespace

void WriteCost(Serializer& stream, const CostFields& cost) {
    stream.WriteInt(cost.computeMs);
    stream.WriteInt(cost.predictedMs);
    stream.WriteFloat(cost.complexityDegree);
    stream.WriteFloat(cost.complexityCoefficient);
}

void ReadCost(Serializer& stream, CostFields& cost) {
    stream.ReadInt(cost.computeMs);
    stream.ReadInt(cost.predictedMs);
    stream.ReadFloat(cost.complexityDegree);
    stream.ReadFloat(cost.complexityCoefficient);
}

namespace {

// A stored count of records of at least `minimumBytes` each; a negative one,
// or one that the rest of the file cannot hold, fails before anything is
// made.
std::size_t ReadCount(Serializer& stream, std::size_t minimumBytes) {
    return stream.ReadCount(minimumBytes);
}

// The least bytes of the records counted in these streams.
constexpr std::size_t kAssumptBytes = 4 * 4 + 4 * 4 + 4 + 4 + 2 * 4;  // texts, ints, weight, counts
constexpr std::size_t kTrajectoryPointBytes = 4 + 4 + 4 + 4;  // column, row, distance, count
constexpr std::size_t kComplexFrameBytes = 4 + 4;             // two float counts
constexpr std::size_t kWordBytes = 4;                         // a count

void WriteAssumpt(Serializer& stream, const Assumpt& a) {
    stream.WriteString(a.word);
    stream.WriteString(a.dictor);
    stream.WriteString(a.file);
    stream.WriteInt(a.patternIndex);
    stream.WriteInt(a.extra);
    stream.WriteInt(a.wordBegin);
    stream.WriteInt(a.wordEnd);
    stream.WriteFloat(a.weight);
    stream.WriteString(a.patternHistory);
    stream.WriteSize(a.trajectory.size());
    for (const TractP& point : a.trajectory) {
        stream.WriteInt(point.column);
        stream.WriteInt(point.row);
        stream.WriteFloat(point.distance);
        stream.WriteSize(point.congruences.size());
        for (const Congruence& c : point.congruences)
            for (std::uint8_t byte : c.bytes) stream.WriteByte(byte);
    }
    stream.WriteFloatTable(a.distanceMatrix);
    stream.WriteFloatTable(a.dtwMatrix);
}

void ReadAssumpt(Serializer& stream, Assumpt& a) {
    stream.ReadString(a.word);
    stream.ReadString(a.dictor);
    stream.ReadString(a.file);
    stream.ReadInt(a.patternIndex);
    stream.ReadInt(a.extra);
    stream.ReadInt(a.wordBegin);
    stream.ReadInt(a.wordEnd);
    stream.ReadFloat(a.weight);
    stream.ReadString(a.patternHistory);
    a.trajectory.clear();
    for (std::size_t points = ReadCount(stream, kTrajectoryPointBytes); points > 0; --points) {
        TractP& point = a.trajectory.emplace_back();
        stream.ReadInt(point.column);
        stream.ReadInt(point.row);
        stream.ReadFloat(point.distance);
        for (std::size_t n = ReadCount(stream, Congruence{}.bytes.size()); n > 0; --n) {
            Congruence& c = point.congruences.emplace_back();
            for (std::uint8_t& byte : c.bytes) stream.ReadByte(byte);
        }
    }
    stream.ReadFloatTable(a.distanceMatrix);
    stream.ReadFloatTable(a.dtwMatrix);
}

}  // namespace

// ---- DiffSpeech, CommonEnergy, ZeroCross

void DiffSpeech::Unload() {
    if (loaded) values.clear();
    loaded = false;
}

std::int32_t DiffSpeech::MemorySize() const {
    return ClampedSize(4 * static_cast<std::int64_t>(values.size()) + Length(name) +
                       Length(history) + 20);
}

void DiffSpeech::Info(Lines& lines) const {
    AddContourLines(lines, "подобъект дифференцированных отсчетов", name, history, loaded,
                    MemorySize());
    AddCostLines(lines, *this);
}

void DiffSpeech::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteBool(loaded);
    stream.WriteString(history);
    WriteCost(stream, *this);
    stream.WriteFiniteFloats(values);
}

// The contours below are plotted and feed later steps, so their values must
// be numbers.
void DiffSpeech::Read(Serializer& stream) {
    Unload();
    stream.ReadString(name);
    stream.ReadBool(loaded);
    stream.ReadString(history);
    ReadCost(stream, *this);
    stream.ReadFiniteFloats(values);
}

void CommonEnergy::Unload() {
    if (loaded) values.clear();
    loaded = false;
}

std::int32_t CommonEnergy::MemorySize() const {
    return ClampedSize(4 * static_cast<std::int64_t>(values.size()) + Length(name) +
                       Length(history) + 28);
}

void CommonEnergy::Info(Lines& lines) const {
    AddContourLines(lines, "подобъект обобщенной энергии речевого сигнала", name, history, loaded,
                    MemorySize());
    AddCostLines(lines, *this);
}

void CommonEnergy::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteBool(loaded);
    stream.WriteString(history);
    WriteCost(stream, *this);
    stream.WriteInt(step);
    stream.WriteInt(window);
    stream.WriteFiniteFloats(values);
}

void CommonEnergy::Read(Serializer& stream) {
    Unload();
    stream.ReadString(name);
    stream.ReadBool(loaded);
    stream.ReadString(history);
    ReadCost(stream, *this);
    stream.ReadInt(step);
    stream.ReadInt(window);
    stream.ReadFiniteFloats(values);
}

void ZeroCross::Unload() {
    if (loaded) values.clear();
    loaded = false;
}

std::int32_t ZeroCross::MemorySize() const {
    return ClampedSize(4 * static_cast<std::int64_t>(values.size()) + Length(name) +
                       Length(history) + 24);
}

void ZeroCross::Info(Lines& lines) const {
    AddContourLines(lines, "подобъект число переходов через 0", name, history, loaded,
                    MemorySize());
    AddCostLines(lines, *this);
}

void ZeroCross::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteBool(loaded);
    stream.WriteString(history);
    WriteCost(stream, *this);
    stream.WriteInt(step);
    stream.WriteFiniteFloats(values);
}

void ZeroCross::Read(Serializer& stream) {
    Unload();
    stream.ReadString(name);
    stream.ReadBool(loaded);
    stream.ReadString(history);
    ReadCost(stream, *this);
    stream.ReadInt(step);
    stream.ReadFiniteFloats(values);
}

// ---- WordBorders

void WordBorders::Unload() {
    if (loaded) {
        wordBorders.clear();
        speechBorders.clear();
    }
    loaded = false;
    attached = false;
}

std::int32_t WordBorders::MemorySize() const {
    return ClampedSize(8 * static_cast<std::int64_t>(wordBorders.size() + speechBorders.size()) +
                       Length(name) + Length(history) + 12);
}

void WordBorders::Info(Lines& lines) const {
    AddContourLines(lines, "подобъект границы слов", name, history, loaded, MemorySize());
    lines.push_back("границы слов в отсчетах относительно начала");
    AddBorderLines(lines, wordBorders);
    lines.push_back("границы речи в отсчетах относительно начала");
    AddBorderLines(lines, speechBorders);
    AddCostLines(lines, *this);
}

// The cost fields come after the border lists in this record.
void WordBorders::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteBool(loaded);
    stream.WriteString(history);
    stream.WriteIntPairs(wordBorders);
    stream.WriteIntPairs(speechBorders);
    WriteCost(stream, *this);
}

void WordBorders::Read(Serializer& stream) {
    Unload();
    stream.ReadString(name);
    stream.ReadBool(loaded);
    stream.ReadString(history);
    stream.ReadIntPairs(wordBorders);
    stream.ReadIntPairs(speechBorders);
    ReadCost(stream, *this);
}

namespace {

void WriteFrames(Serializer& stream, const ComplexFrames& frames,
                 void (Serializer::*writeFloats)(std::span<const float>)) {
    stream.WriteSize(frames.size());
    for (const ComplexFrame frame : frames) {
        (stream.*writeFloats)(frame.real);
        (stream.*writeFloats)(frame.imaginary);
    }
}

// The list stream's frames, which its reader takes only as numbers.
void WriteFiniteComplexFrames(Serializer& stream, const ComplexFrames& frames) {
    WriteFrames(stream, frames, &Serializer::WriteFiniteFloats);
}

}  // namespace

// ---- Spectrum, Feature

void Spectrum::Unload() {
    if (loaded) {
        complexFrames.clear();
        amplitudeFrames.clear();
        logFrames.clear();
        normMaxFrames.clear();
        normWordFrames.clear();
    }
    loaded = false;
    types.clear();
    analysisWindow.clear();
}

std::int32_t Spectrum::MemorySize() const {
    const std::int64_t floats = FloatCount(complexFrames.real) +
                                FloatCount(complexFrames.imaginary) + FloatCount(amplitudeFrames) +
                                FloatCount(logFrames) + FloatCount(normMaxFrames) +
                                FloatCount(normWordFrames);
    return ClampedSize(4 * floats + Length(name) + Length(history) +
                       4 * static_cast<std::int64_t>(types.size()) + 24);
}

void Spectrum::Info(Lines& lines) const {
    AddContourLines(lines, "подобъект спектр сигнала", name, history, loaded, MemorySize());
    lines.push_back("такие типы спектров есть:");
    AddCodeNames(lines, types, EnumerationNames().spectralTypes);
    AddCostLines(lines, *this);
}

void Spectrum::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteBool(loaded);
    stream.WriteString(history);
    WriteCost(stream, *this);
    stream.WriteInt(step);
    stream.WriteInt(windowPower);
    stream.WriteIntSet(types);
    WriteFiniteComplexFrames(stream, complexFrames);
    stream.WriteFiniteFrameTable(amplitudeFrames);
    stream.WriteFiniteFrameTable(logFrames);
    stream.WriteFiniteFrameTable(normMaxFrames);
    stream.WriteFiniteFrameTable(normWordFrames);
}

void Spectrum::Read(Serializer& stream) {
    Unload();
    complexFrames.clear();
    stream.ReadString(name);
    stream.ReadBool(loaded);
    stream.ReadString(history);
    ReadCost(stream, *this);
    stream.ReadInt(step);
    stream.ReadInt(windowPower);
    stream.ReadIntSet(types);
    // The frames feed later computations, which a NaN or an infinity would
    // spoil; the computations that make them store none.
    // The parts pass through two vectors, since the two tables take them in
    // turn.
    std::vector<float> real;
    std::vector<float> imaginary;
    for (std::size_t frames = ReadCount(stream, kComplexFrameBytes); frames > 0; --frames) {
        stream.ReadFiniteFloats(real);
        stream.ReadFiniteFloats(imaginary);
        complexFrames.real.push_back(real);
        complexFrames.imaginary.push_back(imaginary);
    }
    stream.ReadFiniteFrameTable(amplitudeFrames);
    stream.ReadFiniteFrameTable(logFrames);
    stream.ReadFiniteFrameTable(normMaxFrames);
    stream.ReadFiniteFrameTable(normWordFrames);
}

void WriteComplexFrames(Serializer& stream, const ComplexFrames& frames) {
    WriteFrames(stream, frames, &Serializer::WriteFloats);
}

const FrameTable* Feature::VectorsOf(std::int32_t source) const {
    switch (source) {
        case 1:
            return &vectors;
        case 2:
            return &normMaxVectors;
        case 3:
            return &normWordVectors;
        default:
            return nullptr;
    }
}

void Feature::Unload() {
    if (loaded) {
        vectors.clear();
        normMaxVectors.clear();
        normWordVectors.clear();
    }
    loaded = false;
    types.clear();
}

std::int32_t Feature::MemorySize() const {
    const std::int64_t floats =
        FloatCount(vectors) + FloatCount(normMaxVectors) + FloatCount(normWordVectors);
    return ClampedSize(4 * floats + Length(name) + Length(history) +
                       4 * static_cast<std::int64_t>(types.size()) + 24);
}

void Feature::Info(Lines& lines) const {
    AddContourLines(lines, "подобъект вектор признаков", name, history, loaded, MemorySize());
    lines.push_back("такие типы векторов признаков есть:");
    AddCodeNames(lines, types, EnumerationNames().featureTypes);
    AddCostLines(lines, *this);
}

void Feature::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteBool(loaded);
    stream.WriteString(history);
    WriteCost(stream, *this);
    stream.WriteInt(step);
    stream.WriteIntSet(types);
    stream.WriteFiniteFrameTable(vectors);
    stream.WriteFiniteFrameTable(normMaxVectors);
    stream.WriteFiniteFrameTable(normWordVectors);
}

void Feature::Read(Serializer& stream) {
    Unload();
    stream.ReadString(name);
    stream.ReadBool(loaded);
    stream.ReadString(history);
    ReadCost(stream, *this);
    stream.ReadInt(step);
    stream.ReadIntSet(types);
    // As the spectrum's frames: the vectors feed the recognition.
    stream.ReadFiniteFrameTable(vectors);
    stream.ReadFiniteFrameTable(normMaxVectors);
    stream.ReadFiniteFrameTable(normWordVectors);
}

// ---- Hypothesis

void Hypothesis::Unload() {
    if (loaded) wordHypotheses.clear();
    loaded = false;
}

std::int32_t Hypothesis::MemorySize() const {
    std::int64_t bytes = 20;
    for (const auto& word : wordHypotheses)
        for (const Assumpt& a : word)
            bytes += Length(a.word) + Length(a.patternHistory) + Length(a.dictor) + Length(a.file) +
                     20 + 16 * static_cast<std::int64_t>(a.trajectory.size()) +
                     4 * MatrixCells(a.distanceMatrix) + 4 * MatrixCells(a.dtwMatrix);
    return ClampedSize(bytes + Length(name) + Length(history) + 4);
}

void Hypothesis::Info(Lines& lines) const {
    constexpr int kDigits = 10;
    lines.clear();
    lines.push_back("подобъект гипотезы распознавания");
    lines.push_back("имя: " + name);
    lines.push_back("алгоритм получения реализации: " + history);
    lines.push_back(LoadedLine(loaded));
    lines.push_back("занимает в ОЗУ " + std::to_string(MemorySize()) + " байт");
    lines.push_back("гипотезы слов относительно начала:");
    for (std::size_t i = 0; i < wordHypotheses.size(); ++i)
        for (const Assumpt& a : wordHypotheses[i])
            lines.push_back("гипотеза для " + std::to_string(i) + " слова: \"" + a.word +
                            "\", вес: " + GeneralText(a.weight, kDigits) +
                            " эталон: " + a.patternHistory);
    AddCostLines(lines, *this, kDigits);
    lines.push_back("гипотезы:");
    for (std::size_t i = 0; i < wordHypotheses.size(); ++i)
        for (const Assumpt& a : wordHypotheses[i])
            lines.push_back("гипотеза для " + std::to_string(i) + " слова: \"" + a.word + "\"[" +
                            std::to_string(a.wordBegin) + "-" + std::to_string(a.wordEnd) +
                            "], вес: " + GeneralText(a.weight, kDigits) + " диктор: " + a.dictor +
                            " файл: " + a.file);
}

void Hypothesis::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteBool(loaded);
    stream.WriteString(history);
    stream.WriteSize(wordHypotheses.size());
    for (const auto& word : wordHypotheses) {
        stream.WriteSize(word.size());
        for (const Assumpt& a : word) WriteAssumpt(stream, a);
    }
    WriteCost(stream, *this);
    stream.WriteInt(step);
}

void Hypothesis::Read(Serializer& stream) {
    Unload();
    wordHypotheses.clear();
    stream.ReadString(name);
    stream.ReadBool(loaded);
    stream.ReadString(history);
    for (std::size_t words = ReadCount(stream, kWordBytes); words > 0; --words) {
        auto& word = wordHypotheses.emplace_back();
        for (std::size_t n = ReadCount(stream, kAssumptBytes); n > 0; --n)
            ReadAssumpt(stream, word.emplace_back());
    }
    ReadCost(stream, *this);
    stream.ReadInt(step);
}

// ---- FractalDimension

void FractalDimension::Clear() {
    values.clear();
    history.clear();
}

std::int32_t FractalDimension::MemorySize() const {
    return ClampedSize(Length(name) + 4 * static_cast<std::int64_t>(values.size()) +
                       Length(history) + 24);
}

void FractalDimension::Info(Lines& lines) const {
    lines.clear();
    const std::string memory = std::to_string(MemorySize());
    lines.push_back("объект фрактальной размерности, имя - " + name);
    lines.push_back("алгоритм получения: " + history);
    lines.push_back("загружено " + memory + " байт");
    lines.push_back("всего " + memory + " байт");
    lines.push_back("шаг вычисления: " + std::to_string(step) + " отсчетов");
    lines.push_back("окно вычисления: " + std::to_string(window) + " отсчетов");
    AddCostLines(lines, *this);
}

// No loaded flag; the values come between the name and the history.
void FractalDimension::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteFiniteFloats(values);
    stream.WriteString(history);
    stream.WriteInt(step);
    stream.WriteInt(window);
    WriteCost(stream, *this);
}

void FractalDimension::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    // Plotted, as the contours are.
    stream.ReadFiniteFloats(values);
    stream.ReadString(history);
    stream.ReadInt(step);
    stream.ReadInt(window);
    ReadCost(stream, *this);
}

// ---- TranscriptionPattern

void TranscriptionPattern::Clear() {
    allophones.clear();
    history.clear();
    name.clear();
}

std::int32_t TranscriptionPattern::MemorySize() const {
    std::int64_t codes = 0;
    for (const auto& sequence : allophones) codes += static_cast<std::int64_t>(sequence.size());
    return ClampedSize(Length(name) + Length(history) + 4 * codes);
}

void TranscriptionPattern::Info(Lines& lines) const {
    lines.clear();
    lines.push_back("объект транскрипции, имя - " + name);
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("алгоритм получения: " + history);
    lines.push_back("количество аллофонов: " + std::to_string(allophones.size()));
    std::string sequences;
    for (const auto& sequence : allophones) {
        sequences += '[';
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            if (i > 0) sequences += '.';
            sequences += std::to_string(sequence[i]);
        }
        sequences += ']';
    }
    lines.push_back(sequences);
}

void TranscriptionPattern::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteString(history);
    stream.WriteIntTable(allophones);
}

void TranscriptionPattern::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    stream.ReadString(history);
    stream.ReadIntTable(allophones);
}

// ---- EventSequence

void EventSequence::Clear() { events.clear(); }

std::int32_t EventSequence::MemorySize() const {
    return ClampedSize(Length(name) + Length(history));
}

void EventSequence::Info(Lines& lines) const {
    lines.clear();
    lines.push_back("подобъект последовательности событий");
    lines.push_back("имя: " + name);
    lines.push_back("алгоритм получения: " + history);
    lines.push_back("занимает в ОЗУ " + std::to_string(MemorySize()) + " байт");
    lines.push_back("пары номер события:номер отсчета:");
    for (const auto& [event, sample] : events)
        lines.push_back(std::to_string(event) + ":" + std::to_string(sample));
}

void EventSequence::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteString(history);
    stream.WriteIntPairs(events);
}

void EventSequence::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    stream.ReadString(history);
    stream.ReadIntPairs(events);
}
