#include "recognition/codebooks.h"

#include <cstddef>

#include "speech/number_text.h"

namespace {

std::int64_t Length(const std::string& text) { return static_cast<std::int64_t>(text.size()); }
std::int64_t Count(std::size_t count) { return static_cast<std::int64_t>(count); }

// The smallest record of each kind in a file, by which a stored count is
// checked against what is left of the file before anything is made.
constexpr std::size_t kApsRecordBytes = 40;
constexpr std::size_t kGaussMixRecordBytes = 16;
constexpr std::size_t kHmmRecordBytes = 16;
constexpr std::size_t kEventCodebookRecordBytes = 12;
constexpr std::size_t kClusterBytes = 12;
constexpr std::size_t kStringBytes = 4;
constexpr std::size_t kCountBytes = 4;
constexpr std::size_t kComponentBytes = 12;
constexpr std::size_t kProductionBytes = 24;

// Reads a stored count of records and that many records, each into a fresh
// element appended once it has been read whole.
template <class T, class ReadOne>
void ReadRecords(Serializer& stream, std::size_t minimumBytes, std::vector<T>& into,
                 ReadOne readOne) {
    const std::size_t count = stream.ReadCount(minimumBytes);
    for (std::size_t i = 0; i < count; ++i) {
        T element{};
        readOne(element);
        into.push_back(std::move(element));
    }
}

template <class T>
void ReadOwned(Serializer& stream, std::size_t minimumBytes,
               std::vector<std::unique_ptr<T>>& into) {
    ReadRecords(stream, minimumBytes, into, [&stream](std::unique_ptr<T>& element) {
        element = std::make_unique<T>();
        element->Read(stream);
    });
}

template <class T>
void WriteOwned(Serializer& stream, const std::vector<std::unique_ptr<T>>& objects) {
    stream.WriteSize(objects.size());
    for (const auto& object : objects) object->Write(stream);
}

template <class T>
void NameLines(std::vector<std::string>& lines, const char* what,
               const std::vector<std::unique_ptr<T>>& objects) {
    lines.push_back("в списке находится " + std::to_string(objects.size()) + what);
    for (std::size_t i = 0; i < objects.size(); ++i)
        lines.push_back(std::to_string(i) + " " + objects[i]->name);
}

template <class T>
std::int64_t SumOfSizes(const std::vector<std::unique_ptr<T>>& objects) {
    std::int64_t sum = 0;
    for (const auto& object : objects) sum += object->MemorySize();
    return sum;
}

std::string MemoryLine(std::int32_t bytes) {
    return "загружено " + std::to_string(bytes) + " байт";
}

}  // namespace

void APS::Clear() {
    loaded = false;
    clusters.clear();
    clusterMatrix.clear();
}

void APS::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект АФП, имя - " + name);
    lines.push_back(loaded ? "загружен" : "выгружен из памяти");
    lines.push_back(MemoryLine(MemorySize()));
    lines.push_back("алгоритм получения: " + algorithm);
    lines.push_back("количество кластеров: " + std::to_string(clusters.size()));
    lines.push_back("диктор АФП -" + (speaker.empty() ? std::string("не определен") : speaker));
    lines.push_back("время получения: " + std::to_string(time) + " миллисекунд");
    lines.push_back("предсказанное время получения: " + std::to_string(predictedTime) +
                    " миллисекунд");
    lines.push_back("степень полинома сложности: " + GeneralText(complexityDegree));
    lines.push_back("коэффициент полинома сложности: " + GeneralText(complexityCoefficient));
}

// The matrix counts one byte per value.
std::int32_t APS::MemorySize() const {
    std::int64_t bytes = Length(name) + Length(algorithm) + Length(speaker) + 16;
    for (const Cluster& cluster : clusters) bytes += 4 * Count(cluster.centre.size()) + 8;
    for (const auto& row : clusterMatrix) bytes += Count(row.size());
    return ClampedSize(bytes);
}

void APS::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteBool(loaded);
    stream.WriteString(algorithm);
    stream.WriteInt(time);
    stream.WriteInt(predictedTime);
    stream.WriteFloat(complexityDegree);
    stream.WriteFloat(complexityCoefficient);
    stream.WriteString(speaker);
    stream.WriteSize(clusters.size());
    for (const Cluster& cluster : clusters) {
        stream.WriteFloats(cluster.centre);
        stream.WriteFloat(cluster.firstValue);
        stream.WriteFloat(cluster.secondValue);
    }
    stream.WriteFloatTable(clusterMatrix);
}

void APS::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    stream.ReadBool(loaded);
    stream.ReadString(algorithm);
    stream.ReadInt(time);
    stream.ReadInt(predictedTime);
    stream.ReadFloat(complexityDegree);
    stream.ReadFloat(complexityCoefficient);
    stream.ReadString(speaker);
    ReadRecords(stream, kClusterBytes, clusters, [&stream](Cluster& cluster) {
        stream.ReadFloats(cluster.centre);
        stream.ReadFloat(cluster.firstValue);
        stream.ReadFloat(cluster.secondValue);
    });
    stream.ReadFloatTable(clusterMatrix);
}

void GaussMix::Clear() {
    mixtures.clear();
    name.clear();
    algorithm.clear();
    speakers.clear();
}

void GaussMix::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект кодовой книги Гауссовских смесей, имя - " + name);
    lines.push_back(MemoryLine(MemorySize()));
    lines.push_back("алгоритм получения: " + algorithm);
    lines.push_back("количество кластеров: " + std::to_string(mixtures.size()));
    lines.push_back("дикторы АФП:");
    lines.insert(lines.end(), speakers.begin(), speakers.end());
}

// A covariance of R rows counts R times R bytes.
std::int32_t GaussMix::MemorySize() const {
    std::int64_t bytes = Length(name) + Length(algorithm);
    for (const std::string& speaker : speakers) bytes += Length(speaker);
    for (const auto& mixture : mixtures)
        for (const Gaussian& component : mixture) {
            const std::int64_t rows = Count(component.covariance.size());
            bytes += 4 * Count(component.centre.size()) + rows * rows + 4;
        }
    return ClampedSize(bytes);
}

void GaussMix::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteString(algorithm);
    stream.WriteStrings(speakers);
    stream.WriteSize(mixtures.size());
    for (const auto& mixture : mixtures) {
        stream.WriteSize(mixture.size());
        // Centre, weight, covariance: the file's order, not the fields'.
        for (const Gaussian& component : mixture) {
            stream.WriteFiniteFloats(component.centre);
            stream.WriteFiniteFloat(component.weight);
            stream.WriteFiniteFloatTable(component.covariance);
        }
    }
}

void GaussMix::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    stream.ReadString(algorithm);
    ReadRecords(stream, kStringBytes, speakers,
                [&stream](std::string& speaker) { stream.ReadString(speaker); });
    // The values are scored, so each must be a finite number.
    ReadRecords(stream, kCountBytes, mixtures, [&stream](std::vector<Gaussian>& mixture) {
        ReadRecords(stream, kComponentBytes, mixture, [&stream](Gaussian& component) {
            stream.ReadFiniteFloats(component.centre);
            stream.ReadFiniteFloat(component.weight);
            stream.ReadFiniteFloatTable(component.covariance);
        });
    });
}

void AcousticEventCB::Clear() {
    name.clear();
    algorithm.clear();
    events.clear();
}

void AcousticEventCB::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект кодовой книги акустических событий, имя - " + name);
    lines.push_back(MemoryLine(MemorySize()));
    lines.push_back("алгоритм получения: " + algorithm);
    lines.push_back("состав  событий:");
    for (std::size_t e = 0; e < events.size(); ++e) {
        lines.push_back("событие " + std::to_string(e));
        for (const ProductorOperation& p : events[e]) {
            std::string line = "\nоператор " + std::to_string(p.operatorCode) + " операнд1 " +
                               std::to_string(p.operand1) + " операнд2 " +
                               std::to_string(p.operand2) + " k1 " + GeneralText(p.k1) + " k2 " +
                               GeneralText(p.k2) + " ";
            for (const float parameter : p.parameters) {
                line += "#";
                line += GeneralText(parameter);
            }
            lines.push_back(line);
        }
    }
}

std::int32_t AcousticEventCB::MemorySize() const {
    std::int64_t bytes = Length(name) + Length(algorithm);
    for (const auto& event : events)
        for (const ProductorOperation& production : event)
            bytes += 4 * Count(production.parameters.size()) + 20;
    return ClampedSize(bytes);
}

void AcousticEventCB::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteString(algorithm);
    stream.WriteSize(events.size());
    for (const auto& event : events) {
        stream.WriteSize(event.size());
        for (const ProductorOperation& p : event) {
            stream.WriteInt(p.operand1);
            stream.WriteInt(p.operand2);
            stream.WriteInt(p.operatorCode);
            stream.WriteFiniteFloat(p.k1);
            stream.WriteFiniteFloat(p.k2);
            stream.WriteFiniteFloats(p.parameters);
        }
    }
}

void AcousticEventCB::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    stream.ReadString(algorithm);
    // The coefficients and parameters enter the operational analysis.
    ReadRecords(stream, kCountBytes, events, [&stream](std::vector<ProductorOperation>& event) {
        ReadRecords(stream, kProductionBytes, event, [&stream](ProductorOperation& p) {
            stream.ReadInt(p.operand1);
            stream.ReadInt(p.operand2);
            stream.ReadInt(p.operatorCode);
            stream.ReadFiniteFloat(p.k1);
            stream.ReadFiniteFloat(p.k2);
            stream.ReadFiniteFloats(p.parameters);
        });
    });
}

APSList::APSList() = default;

APSList::~APSList() { Clear(); }

void APSList::Clear() {
    apses.clear();
    gaussMixes.clear();
    allophones.clear();
    events.clear();
}

void APSList::Info(std::vector<std::string>& lines) const {
    lines.push_back("в списке находится " + std::to_string(apses.size()) + " АФП");
    for (std::size_t i = 0; i < apses.size(); ++i)
        lines.push_back(std::to_string(i) + " " + apses[i]->name + " " + apses[i]->speaker);
    NameLines(lines, " кодовых книг из Гауссианов", gaussMixes);
    NameLines(lines, " кодовых книг из HMM", allophones);
    NameLines(lines, " кодовых книг акустических событий", events);
}

std::int32_t APSList::MemorySize() const {
    return ClampedSize(SumOfSizes(apses) + SumOfSizes(gaussMixes) + SumOfSizes(allophones) +
                       SumOfSizes(events) + Length(name));
}

void APSList::GridRow(std::vector<std::string>& cells) const {
    cells.push_back(name);
    cells.push_back(std::to_string(apses.size()));
    cells.push_back(std::to_string(MemorySize()));
}

void APSList::Write(Serializer& stream) const {
    stream.WriteString(name);
    WriteOwned(stream, apses);
    WriteOwned(stream, gaussMixes);
    WriteOwned(stream, allophones);
    WriteOwned(stream, events);
}

void APSList::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    ReadOwned(stream, kApsRecordBytes, apses);
    ReadOwned(stream, kGaussMixRecordBytes, gaussMixes);
    ReadOwned(stream, kHmmRecordBytes, allophones);
    ReadOwned(stream, kEventCodebookRecordBytes, events);
}
