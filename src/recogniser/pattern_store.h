#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

inline constexpr int kSlotCount = 1000;
inline constexpr int kBands = 20;
inline constexpr char kCurdicFile[] = "curdic.txt";

// The pattern store: up to 1000 reference words, each with its feature
// frames, word text, WAV file and marked borders, and the word lists. A slot
// without a word text holds the empty text, which is how every user of a
// slot's word treats it.
class SpeechLoader {
  public:
    SpeechLoader();

    // Empties slot i when it is in use (below `patternCount`).
    void ClearSlot(int i, int patternCount);
    // Empties the frames and word texts of all slots.
    void ResetSlots();

    // What reading a description found: the file read, no file that could
    // be opened, or a file read although it looks like UTF-8 (its words then
    // show garbled).
    enum class Description { kRead, kMissing, kUtf8 };

    // Reads the description file `path` into slot i: its word text (only
    // when `takeWord`) and its marked borders. A file that cannot be opened
    // is no failure; a malformed one throws the reader's text, and so does a
    // word that holds a path separator or is "." or "..": recordings are
    // named after the word inside the speaker's folder.
    Description ReadPatternDescription(const std::string& path, int i, bool takeWord);
    // Writes the description of slot s beside the WAV file `wavPath`. The
    // writers of files throw FileFailure (the failure text, then why) when
    // the file cannot be written; the window does not report it.
    void WritePatternDescription(const std::string& wavPath, int rate, int s) const;

    // Word-list files: words separated by white space. A list that cannot be
    // opened changes nothing and gives false, and `why`, when given, says
    // why; a word over 255 bytes or a list over 1000 words is refused and
    // changes nothing.
    bool ReadWordList(const std::string& path, std::string* why = nullptr);
    // Writes the current dictionary, words separated by one blank.
    void WriteWordList(const std::string& path) const;
    // Writes the pattern words, each after one blank, to kCurdicFile in the
    // current directory.
    void SaveCurrentDictionary() const;

    std::array<std::vector<float>, kSlotCount> slotFrames;  // frame after frame, 20 bands each
    std::array<std::int16_t, kSlotCount> slotFrameCounts{};
    std::array<std::string, kSlotCount> slotWords;
    std::vector<std::string> slotWavPaths;
    std::vector<std::int32_t> slotBegins;  // -1: not marked
    std::vector<std::int32_t> slotEnds;
    std::set<std::string> patternWordSet;
    std::vector<std::string> currentDictionary;
    std::string nickname;
    std::string dictionaryName = "default";
    std::string speakerDirectory;
};

// The description path that the reader uses: the WAV path with its last
// three characters replaced by "txt".
std::string DescriptionPathForReading(const std::string& wavPath);

// The description path that the writer uses: the WAV path up to its last
// point, then ".txt".
std::string DescriptionPathForWriting(const std::string& wavPath);

// The whole text of a file, or false when it cannot be opened: the
// recogniser's window skips such word lists, descriptions and settings files
// without a message. `why`, when given, receives why it could not be opened
// (ReadErrorReason), for the options that report it.
bool ReadWholeFile(const std::string& path, std::string& text, std::string* why = nullptr);

// The lines of a text, without their line feeds.
std::vector<std::string> SplitLines(const std::string& text);
