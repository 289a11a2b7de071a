#include "speechbase/speech_base.h"

#include <atomic>

#include "speech/number_text.h"
#include "speech/object_list_stream.h"

namespace {

std::int64_t Length(const std::string& text) { return static_cast<std::int64_t>(text.size()); }

std::uint64_t NextIdentity() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

// ---- SpeechBaseDict

SpeechBaseDict::SpeechBaseDict() : identity(NextIdentity()) {}

void SpeechBaseDict::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект словаря речевой базы, имя - " + name);
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("количество слов: " + std::to_string(words.size()));
    lines.push_back("количество ссылок на файлы: " + std::to_string(FileReferenceCount()));
}

std::int32_t SpeechBaseDict::MemorySize() const {
    std::int64_t bytes = Length(name);
    for (const auto& [word, files] : words) {
        bytes += Length(word);
        for (const std::string& file : files) bytes += Length(file);
    }
    return ClampedSize(bytes);
}

std::int32_t SpeechBaseDict::FileReferenceCount() const {
    std::int64_t count = 0;
    for (const auto& entry : words) count += static_cast<std::int64_t>(entry.second.size());
    return ClampedSize(count);
}

void SpeechBaseDict::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteStringListMap(words);
}

void SpeechBaseDict::Read(Serializer& stream) {
    words.clear();
    stream.ReadString(name);
    stream.ReadStringListMap(words);
}

// ---- SpeechDictList

void SpeechDictList::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект списка словарей речевой базы, имя - " + name);
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("количество словарей: " + std::to_string(dicts.size()));
    lines.push_back("количество слов: " + std::to_string(WordCount()));
}

std::int32_t SpeechDictList::MemorySize() const {
    std::int64_t bytes = Length(name);
    for (const auto& dict : dicts) bytes += dict->MemorySize();
    return ClampedSize(bytes);
}

std::int32_t SpeechDictList::WordCount() const {
    std::int64_t count = 0;
    for (const auto& dict : dicts) count += static_cast<std::int64_t>(dict->words.size());
    return ClampedSize(count);
}

void SpeechDictList::GridRow(std::vector<std::string>& cells) const {
    cells.push_back(name);
    cells.push_back(std::to_string(dicts.size()));
    cells.push_back(std::to_string(WordCount()));
}

void SpeechDictList::Write(Serializer& stream) const {
    stream.WriteString(name);
    WriteObjects(stream, dicts);
}

void SpeechDictList::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    ReadObjects(stream, dicts);
}

// ---- SpeechBaseDictor

void SpeechBaseDictor::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект диктора речевой базы, имя - " + name);
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("диктор - " + name);
    lines.push_back("количество слов этого диктора: " + std::to_string(words.size()));
    lines.push_back(" имя диктора -  " + name);
    lines.push_back(" фамилия диктора -  " + surname);
    lines.push_back(" отчество диктора -  " + patronymic);
    lines.push_back(" национальность диктора -  " + nationality);
    lines.push_back(" место рождения диктора -  " + birthplace);
    lines.push_back(" пол диктора -  " + sex);
    lines.push_back(" возраст диктора -  " + std::to_string(age));
    lines.push_back(" микрофон -  " + microphone);
    lines.push_back(" звуковая плата -  " + soundCard);
}

std::int32_t SpeechBaseDictor::MemorySize() const {
    std::int64_t bytes = 4;  // the age
    for (const std::string& word : words) bytes += Length(word);
    for (const std::string* text : {&nickname, &name, &surname, &patronymic, &nationality,
                                    &birthplace, &education, &sex, &microphone, &soundCard})
        bytes += Length(*text);
    return ClampedSize(bytes);
}

void SpeechBaseDictor::Write(Serializer& stream) const {
    stream.WriteString(nickname);
    stream.WriteStrings(words);
    for (const std::string* text :
         {&name, &surname, &patronymic, &nationality, &birthplace, &education, &sex})
        stream.WriteString(*text);
    stream.WriteInt(age);
    stream.WriteString(microphone);
    stream.WriteString(soundCard);
}

void SpeechBaseDictor::Read(Serializer& stream) {
    stream.ReadString(nickname);
    stream.ReadStrings(words);
    for (std::string* text :
         {&name, &surname, &patronymic, &nationality, &birthplace, &education, &sex})
        stream.ReadString(*text);
    stream.ReadInt(age);
    stream.ReadString(microphone);
    stream.ReadString(soundCard);
}

// ---- SpeechBaseDictorList

void SpeechBaseDictorList::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект списка дикторов речевой базы, имя - " + name);
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("количество дикторов: " + std::to_string(speakers.size()));
    lines.push_back("количество слов: " + std::to_string(WordCount()));
}

std::int32_t SpeechBaseDictorList::MemorySize() const {
    std::int64_t bytes = Length(name);
    for (const auto& speaker : speakers) bytes += speaker->MemorySize();
    return ClampedSize(bytes);
}

std::int32_t SpeechBaseDictorList::WordCount() const {
    std::int64_t count = 0;
    for (const auto& speaker : speakers) count += static_cast<std::int64_t>(speaker->words.size());
    return ClampedSize(count);
}

void SpeechBaseDictorList::GridRow(std::vector<std::string>& cells) const {
    cells.push_back(name);
    cells.push_back(std::to_string(speakers.size()));
    cells.push_back(std::to_string(WordCount()));
}

void SpeechBaseDictorList::Write(Serializer& stream) const {
    stream.WriteString(name);
    WriteObjects(stream, speakers);
}

void SpeechBaseDictorList::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    ReadObjects(stream, speakers);
}
