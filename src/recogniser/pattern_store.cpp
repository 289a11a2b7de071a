/*
 * Reads and writes the pattern store's files: whole-file reading and line splitting, which the
 * settings loader also uses; the per-slot description files beside each WAV recording; and the
 * plain word lists. Descriptions are parsed as tagged text into a slot's word and borders. Each
 * writer builds its whole text first and hands it to WriteText, which replaces the old file only
 * on commit.
 */
#include "recogniser/pattern_store.h"

#include <cstdio>

#include "console/failure.h"
#include "console/files.h"
#include "console/tagged_text.h"
#include "platform/cp1251.h"
#include "recogniser/wav.h"

namespace {

constexpr std::size_t kLongestWord = 255;
constexpr std::size_t kMostWords = 1000;

}  // namespace

// The text is appended to, not replaced. Only a failure to open gives false; a read error after
// opening throws instead.
bool ReadWholeFile(const std::string& path, std::string& text, std::string* why) {
    FileHandle file;
    try {
        file = OpenForReading(path, kReadFailed);
    } catch (const FileFailure& failure) {
        if (why != nullptr) *why = failure.Reason();
        return false;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    if (std::ferror(file.get())) throw Failure(kReadFailed);
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Example: "a\n\nb\n" gives "a", "" and "b". A final line feed adds no empty line, and
    // carriage returns stay on the lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

namespace {

// Writes `text` to `path`. A file that cannot be written throws FileFailure
// (kWriteFailed and why) and leaves the earlier file as it was; the commit
// also finds a write that failed.
void WriteText(const std::string& path, const std::string& text) {
    ReplacingFile out(path, kWriteFailed);
    std::fwrite(text.data(), 1, text.size(), out.File());
    out.Commit();
}

}  // namespace

SpeechLoader::SpeechLoader()
    : slotWavPaths(kSlotCount), slotBegins(kSlotCount, -1), slotEnds(kSlotCount, -1) {}

void SpeechLoader::ClearSlot(int i, int patternCount) {
    // Slots at or above patternCount are left untouched.
    if (i >= patternCount) return;
    slotFrames[i].clear();
    slotFrameCounts[i] = 0;
    slotWords[i].clear();
    slotWavPaths[i].clear();
    slotBegins[i] = -1;
    slotEnds[i] = -1;
}

void SpeechLoader::ResetSlots() {
    // Only frames, frame counts and words are emptied here; WAV paths and borders keep their
    // values.
    for (int i = 0; i < kSlotCount; ++i) {
        slotFrames[i].clear();
        slotFrameCounts[i] = 0;
        slotWords[i].clear();
    }
}

std::string DescriptionPathForReading(const std::string& wavPath) {
    // Example: "rec/word.wav" gives "rec/word.txt"; a path under three characters gives just
    // "txt".
    if (wavPath.size() < 3) return "txt";
    return wavPath.substr(0, wavPath.size() - 3) + "txt";
}

SpeechLoader::Description SpeechLoader::ReadPatternDescription(const std::string& path, int i,
                                                               bool takeWord) {
    std::string text;
    if (!ReadWholeFile(path, text)) return Description::kMissing;
    TaggedEntries entries;
    ParseTaggedText(SplitLines(text), entries, "", TaggedKinds::kRecogniser);
    // The word is the first text of the "words" entry, taken only when asked for; otherwise the
    // slot keeps its word.
    if (const auto words = entries.find("words");
        takeWord && words != entries.end() && !words->second.texts.empty()) {
        // The word names the files recorded for this slot in the speaker's
        // folder, so it must not lead out of that folder.
        const std::string& word = words->second.texts.front();
        if (word.find_first_of("/\\") != std::string::npos || word == "." || word == "..")
            throw Failure("слово эталона не может быть путем вне папки диктора: " +
                          QuotedToken(word) + " (" + path + ")");
        slotWords[i] = word;
        patternWordSet.insert(slotWords[i]);
    }
    // Borders need at least two numbers, the first taken as the begin and the second as the end;
    // otherwise the slot keeps its borders.
    if (const auto borders = entries.find("borders");
        borders != entries.end() && borders->second.ints.size() >= 2) {
        slotBegins[i] = borders->second.ints[0];
        slotEnds[i] = borders->second.ints[1];
    }
    // A file that looks like UTF-8 Cyrillic has still been read into the slot; the distinct result
    // only lets the caller warn.
    return LooksLikeUtf8Cyrillic(text) ? Description::kUtf8 : Description::kRead;
}

std::string DescriptionPathForWriting(const std::string& wavPath) {
    const std::size_t point = wavPath.rfind('.');
    // Example: "rec/word.wav" gives "rec/word.txt"; a path with no point at all gives ".txt".
    return (point == std::string::npos ? "" : wavPath.substr(0, point)) + ".txt";
}

void SpeechLoader::WritePatternDescription(const std::string& wavPath, int rate, int s) const {
    const std::string path = DescriptionPathForWriting(wavPath);
    std::string text;
    // Lines end in CRLF, and the dictor line is written only when a dictionary name is set.
    if (!dictionaryName.empty()) text += "dictor#name " + dictionaryName + " endname\r\n";
    text += "words#list\r\n" + slotWords[s] + "\r\nendlist\r\n";
    // Borders are written as begin@end, with -1 for an unmarked side.
    text += "borders#section\r\n" + std::to_string(slotBegins[s]) + "@" +
            std::to_string(slotEnds[s]) + "\r\nendsection\r\n";
    text += "freq#number " + std::to_string(rate) + "\r\n";
    text += "bps#number 16\r\n";
    WriteText(path, text);
}

bool SpeechLoader::ReadWordList(const std::string& path, std::string* why) {
    std::string text;
    if (!ReadWholeFile(path, text, why)) return false;
    std::vector<std::string> words;
    const char* const space = " \t\r\n\v\f";
    // Words are gathered in a local vector and committed only after the whole text passes both
    // limits, so a refused list leaves the dictionary and its name as they were.
    std::size_t start = text.find_first_not_of(space);
    while (start != std::string::npos) {
        std::size_t end = text.find_first_of(space, start);
        if (end == std::string::npos) end = text.size();
        // Length is checked before the count, and the message quotes at most the first 32 bytes of
        // the long word.
        if (end - start > kLongestWord)
            throw Failure("слово в списке длиннее 255 знаков: " + text.substr(start, 32) + "...");
        // The check fires when a 1001st word is met, so exactly 1000 words still pass.
        if (words.size() == kMostWords) throw Failure("в списке слов больше 1000 слов: " + path);
        words.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(space, end);
    }
    currentDictionary = std::move(words);
    dictionaryName = path;
    return true;
}

void SpeechLoader::WriteWordList(const std::string& path) const {
    std::string text;
    for (std::size_t i = 0; i < currentDictionary.size(); ++i) {
        // Words are joined by one blank, with none before the first and no line end after the
        // last.
        if (i > 0) text += ' ';
        text += currentDictionary[i];
    }
    WriteText(path, text);
}

void SpeechLoader::SaveCurrentDictionary() const {
    std::string text;
    // The set holds each word once and in sorted order, and every word, the first included, is
    // preceded by a blank.
    for (const std::string& word : patternWordSet) text += " " + word;
    WriteText(kCurdicFile, text);
}
