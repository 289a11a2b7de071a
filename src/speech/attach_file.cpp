// Attach files: the #-tagged text beside a recording that names its speaker,
// equipment, words, word borders and nominal format.


#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/files.h"
#include "console/tagged_text.h"
#include "platform/cp1251.h"
#include "speech/speech_file.h"
#include "speech/speech_file_loader.h"

namespace {

constexpr const char* kBadAttachFile = "неверный формат сопроводительного файла";
constexpr const char* kReadFailed = "операция чтения провалилась";

// The speaker strings with their keys, in file order.
struct TextField {
    const char* key;
    std::string SpeechFile::*field;
};

constexpr TextField kSpeakerFields[] = {
    {"dictor", &SpeechFile::dictor},
    {"dictor_name", &SpeechFile::dictorName},
    {"dictor_surname", &SpeechFile::dictorSurname},
    {"dictor_patronymic", &SpeechFile::dictorPatronymic},
    {"dictor_nation", &SpeechFile::dictorNation},
    {"dictor_birthplace", &SpeechFile::dictorBirthplace},
    {"dictor_education", &SpeechFile::dictorEducation},
    {"dictor_gender", &SpeechFile::dictorGender},
};

constexpr TextField kEquipmentFields[] = {
    {"microphone", &SpeechFile::microphone},
    {"soundcard", &SpeechFile::soundcard},
};

// The decimal value at the start of a text, the way atoi reads it: blanks
// skipped, a sign, the digits up to the first other byte; 0 without digits.
// Held to the int32 range.
std::int32_t LeadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'),
                                       std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1);
    if (negative) value = -value;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// The first text of a numeric entry; a numeric entry without one is malformed.
const std::string& NumberText(const Data& entry) {
    if (entry.texts.empty()) throw Failure(kBadAttachFile);
    return entry.texts.front();
}

std::vector<std::string> AttachLines(const SpeechFile& file, const WordBorders* borders) {
    std::vector<std::string> lines;
    auto addName = [&lines](const char* key, const std::string& value) {
        if (!value.empty()) lines.push_back(std::string(key) + "#name " + value + " endname");
    };
    for (const TextField& f : kSpeakerFields) addName(f.key, file.*f.field);
    if (file.dictorAge != 0) lines.push_back("dictor_age#number " + std::to_string(file.dictorAge));
    for (const TextField& f : kEquipmentFields) addName(f.key, file.*f.field);
    if (!file.words.empty()) {
        lines.push_back("words#list");
        lines.insert(lines.end(), file.words.begin(), file.words.end());
        lines.push_back("endlist");
    }
    if (borders != nullptr) {
        lines.push_back("borders#section");
        for (const auto& [first, last] : borders->wordBorders)
            lines.push_back(std::to_string(first) + "@" + std::to_string(last));
        lines.push_back("endsection");
    }
    lines.push_back("freq#number " + std::to_string(file.tag.sampleRate));
    lines.push_back("bps#number " + std::to_string(file.tag.bitsPerSample));
    return lines;
}

// Replaces the attach file with the lines, each ended by CR LF.
void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    ReplacingFile out(path, "операция записи провалилась");
    std::fwrite(text.data(), 1, text.size(), out.File());
    out.Commit();
}

// The file's lines without their line feeds; false when it cannot be opened
// as a regular file (a pipe or a device would never end), which is no failure.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    FileHandle in;
    try {
        in = OpenForReading(path, kReadFailed);
    } catch (const Failure&) {
        return false;
    }
    std::string line;
    for (int c; (c = std::getc(in.get())) != EOF;) {
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (std::ferror(in.get()) != 0) throw Failure(kReadFailed);
    lines.push_back(std::move(line));
    return true;
}

}  // namespace

std::string AttachPath(const std::string& recordingPath) {
    const std::size_t separator = recordingPath.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = recordingPath.rfind('.');
    // Only a dot inside the file name, and not its first byte, starts an
    // extension; a dot in a directory name or of a hidden file does not.
    if (dot != std::string::npos && dot > nameStart) return recordingPath.substr(0, dot) + ".txt";
    return recordingPath + ".txt";
}

std::string SpeechFileLoader::SaveAttachSimple(const SpeechFile& file) const {
    return SaveAttachFull(file, -1);
}

std::string SpeechFileLoader::SaveAttachFull(const SpeechFile& file,
                                             std::int32_t borderIndex) const {
    const WordBorders* borders = nullptr;
    if (borderIndex >= 0 && static_cast<std::size_t>(borderIndex) < file.borders.size())
        borders = file.borders[static_cast<std::size_t>(borderIndex)].get();
    else if (borderIndex != -1)
        throw Failure("неясно, какие границы сохранять");
    const std::string path = AttachPath(file.tag.attachedFile);
    WriteLines(file.BesideRecording(path), AttachLines(file, borders));
    return path;
}

void SpeechFileLoader::ReadAttach(const std::string& path, SpeechFile& file) const {
    std::vector<std::string> lines;
    if (!ReadLines(AttachPath(path), lines)) {
        file.tag.nominalRate = file.tag.sampleRate;
        file.tag.nominalBits = file.tag.bitsPerSample;
        return;
    }
    TaggedEntries entries;
    ParseTaggedText(lines, entries, "");

    // A name entry written for a value of blanks alone holds no text; it
    // reads back as the empty value.
    auto readTexts = [&](const auto& fields) {
        for (const TextField& f : fields) {
            const auto entry = entries.find(f.key);
            if (entry == entries.end()) continue;
            file.*f.field = entry->second.texts.empty() ? std::string() : entry->second.texts[0];
        }
    };
    readTexts(kSpeakerFields);
    if (const auto age = entries.find("dictor_age"); age != entries.end())
        file.dictorAge = LeadingInteger(NumberText(age->second));
    readTexts(kEquipmentFields);
    if (const auto words = entries.find("words"); words != entries.end())
        file.words.insert(file.words.end(), words->second.texts.begin(), words->second.texts.end());
    if (const auto section = entries.find("borders"); section != entries.end()) {
        auto borders = std::make_unique<WordBorders>();
        borders->name = "attached_info";
        borders->history = "загружено из сопроводительного файла";
        borders->loaded = true;
        borders->attached = true;
        const auto& ints = section->second.ints;
        for (std::size_t i = 0; i + 1 < ints.size(); i += 2)
            borders->wordBorders.emplace_back(ints[i], ints[i + 1]);
        file.borders.push_back(std::move(borders));
    }
    const auto freq = entries.find("freq");
    file.tag.nominalRate =
        freq == entries.end() ? file.tag.sampleRate : LeadingInteger(NumberText(freq->second));
    const auto bps = entries.find("bps");
    file.tag.nominalBits =
        bps == entries.end() ? file.tag.bitsPerSample : LeadingInteger(NumberText(bps->second));
}
