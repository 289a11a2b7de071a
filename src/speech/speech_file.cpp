#include "speech/speech_file.h"

#include "console/composable_name.h"
#include "console/failure.h"
#include "console/files.h"
#include "console/name_tables.h"
#include "speech/number_text.h"
#include "speech/object_list_stream.h"

void RequireComposableName(const Serializer& stream, const std::string& name) {
    try {
        CheckComposableName(name);
    } catch (const Failure& refused) {
        throw RefusedValue(stream.FileName(), refused.what());
    }
}

void SpeechFile::Clear() { *this = Cleared(); }

SpeechFile SpeechFile::Cleared() const {
    SpeechFile fresh;
    static_cast<CostFields&>(fresh) = *this;
    fresh.name = name;
    fresh.tag = tag;
    fresh.dictorAge = dictorAge;
    return fresh;
}

std::string SpeechFile::BesideRecording(std::string target) const {
    if (!IsRegularFile(tag.attachedFile))
        throw Failure("файл " + target + " не записан: записи " + tag.attachedFile +
                      " нет или это не обычный файл");
    if (target == tag.attachedFile)
        throw Failure("файл " + target + " не записан: это файл самой записи");
    return target;
}

namespace {

template <class T>
std::int64_t SumOfSizes(const std::vector<std::unique_ptr<T>>& objects) {
    std::int64_t bytes = 0;
    for (const auto& object : objects) bytes += object->MemorySize();
    return bytes;
}

}  // namespace

std::int32_t SpeechFile::MemorySize() const {
    std::int64_t bytes = 4 * static_cast<std::int64_t>(samples.size()) + rawByteCount();
    for (const std::string* text :
         {&name, &history, &dictor, &dictorName, &dictorSurname, &dictorPatronymic, &dictorNation,
          &dictorBirthplace, &dictorEducation, &dictorGender, &microphone, &soundcard})
        bytes += static_cast<std::int64_t>(text->size());
    for (const std::string& word : words) bytes += static_cast<std::int64_t>(word.size());
    bytes += 4 * static_cast<std::int64_t>(formats.size()) + 12;
    bytes += SumOfSizes(diffs) + SumOfSizes(energies) + SumOfSizes(zeroCrosses) +
             SumOfSizes(borders) + SumOfSizes(spectra) + SumOfSizes(features) +
             SumOfSizes(hypotheses) + SumOfSizes(fracdims) + SumOfSizes(transcriptions) +
             SumOfSizes(sequences);
    return ClampedSize(bytes);
}

void SpeechFile::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект звукового файла, имя - " + name);
    lines.push_back(loaded ? "загружен" : "выгружен из памяти");
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("приписанный файл-" + tag.attachedFile);
    lines.push_back("алгоритм получения: " + history);
    lines.push_back("диктор, речь которого в файле-" + (dictor.empty() ? "не определен" : dictor));
    lines.push_back("бит в отсчете - " + std::to_string(tag.bitsPerSample) + ",отсчетов в с. - " +
                    std::to_string(tag.sampleRate));
    lines.push_back("такие типы буферов есть:");
    const NameTable& formatNames = EnumerationNames().sampleFormats;
    for (std::int32_t code : formats)
        lines.push_back(ValidCode(formatNames, code)
                            ? formatNames[static_cast<std::size_t>(code - 1)]
                            : std::to_string(code));
    lines.push_back("слова в файле:");
    for (std::size_t i = 0; i < words.size(); ++i)
        lines.push_back(std::to_string(i + 1) + ". " + words[i]);
    lines.push_back("время конвертирования: " + std::to_string(computeMs) + " миллисекунд");
    lines.push_back("предсказанное время конвертирования: " + std::to_string(predictedMs) +
                    " миллисекунд");
    lines.push_back("степень полинома сложности: " + GeneralText(complexityDegree));
    lines.push_back("коэффициент полинома сложности: " + GeneralText(complexityCoefficient));
}

void SpeechFile::Write(Serializer& stream) const {
    stream.WriteInt(tag.bitsPerSample);
    stream.WriteInt(tag.sampleRate);
    stream.WriteString(tag.attachedFile);
    RequireComposableName(stream, name);
    stream.WriteString(name);
    stream.WriteBool(loaded);
    stream.WriteString(history);
    stream.WriteInt(computeMs);
    stream.WriteInt(predictedMs);
    stream.WriteFloat(complexityDegree);
    stream.WriteFloat(complexityCoefficient);
    for (const std::string* text :
         {&dictor, &dictorName, &dictorSurname, &dictorPatronymic, &dictorNation, &dictorBirthplace,
          &dictorEducation, &dictorGender})
        stream.WriteString(*text);
    stream.WriteInt(dictorAge);
    stream.WriteString(microphone);
    stream.WriteString(soundcard);
    WriteObjects(stream, diffs);
    WriteObjects(stream, energies);
    WriteObjects(stream, zeroCrosses);
    WriteObjects(stream, borders);
    stream.WriteStrings(words);
    WriteObjects(stream, spectra);
    WriteObjects(stream, features);
    WriteObjects(stream, hypotheses);
    WriteObjects(stream, fracdims);
    WriteObjects(stream, transcriptions);
    WriteObjects(stream, sequences);
    stream.WriteSize(rawBytes.size());
    if (!rawBytes.empty()) stream.WriteBlock(rawBytes.data(), rawBytes.size());
    stream.WriteFiniteFloats(samples);
    stream.WriteIntSet(formats);
}

void SpeechFile::Read(Serializer& stream) {
    Clear();
    stream.ReadInt(tag.bitsPerSample);
    stream.ReadInt(tag.sampleRate);
    stream.ReadString(tag.attachedFile);
    stream.ReadString(name);
    RequireComposableName(stream, name);
    stream.ReadBool(loaded);
    stream.ReadString(history);
    stream.ReadInt(computeMs);
    stream.ReadInt(predictedMs);
    stream.ReadFloat(complexityDegree);
    stream.ReadFloat(complexityCoefficient);
    for (std::string* text : {&dictor, &dictorName, &dictorSurname, &dictorPatronymic,
                              &dictorNation, &dictorBirthplace, &dictorEducation, &dictorGender})
        stream.ReadString(*text);
    stream.ReadInt(dictorAge);
    stream.ReadString(microphone);
    stream.ReadString(soundcard);
    ReadObjects(stream, diffs);
    ReadObjects(stream, energies);
    ReadObjects(stream, zeroCrosses);
    ReadObjects(stream, borders);
    stream.ReadStrings(words);
    ReadObjects(stream, spectra);
    ReadObjects(stream, features);
    ReadObjects(stream, hypotheses);
    ReadObjects(stream, fracdims);
    ReadObjects(stream, transcriptions);
    ReadObjects(stream, sequences);
    std::int32_t byteCount = 0;
    stream.ReadInt(byteCount);
    if (byteCount < 0) throw Failure(stream.FileName());
    // The stream refuses a length beyond the rest of the file before it
    // allocates anything, and puts the bytes in their place at once.
    stream.ReadBlock(rawBytes, static_cast<std::size_t>(byteCount));
    // Every processing step and diagram starts from the samples.
    stream.ReadFiniteFloats(samples);
    stream.ReadIntSet(formats);
}
