#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/grid_rows.h"
#include "console/serializer.h"
#include "texts/name_dicts.h"
#include "texts/word_set.h"

class ProgressController;
class Tamr_CodePager;

// A byte-to-byte translation, indexed by the byte taken as unsigned.
using ByteMap = std::array<unsigned char, 256>;

// One text of the workbench: a text file of which a window of at most
// kWindowLimit bytes is held in memory, or a text built in memory. It carries
// the spans the structuriser finds in it, the word selections, people and
// vehicles found in it, and the statistics of the algorithm that last
// produced or analysed it. Positions are byte offsets; a text is code page
// bytes of one of the code pages, whichever the text came in.
class Tamr_Buffer {
  public:
    // A decimal ten million, not a power of two.
    static constexpr std::int32_t kWindowLimit = 10'000'000;

    Tamr_Buffer() = default;
    ~Tamr_Buffer();
    Tamr_Buffer(const Tamr_Buffer&) = delete;
    Tamr_Buffer& operator=(const Tamr_Buffer&) = delete;

    // Forgets the file, the window, the spans, the pieces and the
    // sub-objects; the format and the statistics stay.
    void clear();
    // The same, keeping the attached path.
    void clearContent();

    // Opens the file and reads its first window; on failure the text is
    // cleared and the failure passed on.
    void loadFile(const std::string& path);
    // Reads `count` bytes of the attached file from `position` into
    // `destination`, recoded as the window was (see RecodeLaterWindows).
    void readWindow(std::int32_t position, std::int32_t count, char* destination);
    // Accepts a path ending in ".txt" in any letter case, or a text already
    // recognised.
    void checkFormat();

    // The byte at `position`, writable in place; moves the window to start
    // there when the position lies outside it.
    char& charAt(std::int32_t position) {
        if (position >= windowStart_ && position < windowEnd_)
            return data_[position - windowStart_];
        return MoveWindow(position);
    }
    // The characters of word span `index`.
    void wordText(std::int32_t index, std::string& text);

    // The text record: path, window, spans and sub-objects, never the bytes.
    // A record that restore would refuse is refused (RefusedValue) with its
    // text before anything is written.
    void save(Serializer& stream) const;
    // Replaces the text by a record and reopens its file. Every stored window,
    // span and word-span index of a sub-object is checked before use; a record
    // that does not hold fails with the stream's file name and the reason, and
    // leaves the text cleared.
    void restore(Serializer& stream);
    // Passes over a text record as restore reads it, without opening its
    // file or keeping anything; fails where restore fails to read the stream.
    static void Skip(Serializer& stream);

    // Writes the whole text to the file: a text larger than its window is
    // written window by window from its file, recoded as its window was. The
    // file is replaced only when the new one is whole.
    void SaveText(const std::string& fileName);
    // Inserts `suffix` before the last "." of the attached path that is not
    // its first character; a path without one stays as it is.
    void AddPathSuffix(std::string_view suffix);

    // Building a text in memory: pieces are joined, in append order, with a
    // terminating zero byte that counts as the text's last character.
    void AppendPiece(std::string_view piece);
    void JoinPieces();
    // Clears the text, then `buffer` (at least `size` bytes) becomes its
    // whole content.
    void SetData(std::unique_ptr<char[]> buffer, std::int32_t size);
    // Replaces the content by a listing of the selection, one line per word.
    void LoadFromWordSet(const WordSet& set);

    // After the window has been recoded by `map`, windows read later from the
    // attached file are recoded the same way, so a conversion covers the
    // whole text and not only the window.
    void RecodeLaterWindows(const ByteMap& map);

    // The row of the objects window's texts page; runs the code-page
    // detection, which reports progress and sets the statistics.
    HxGrid_Info FileListRow(Tamr_CodePager& codePager, ProgressController* reporter);
    std::int32_t MemorySize() const;
    void PrintFullState(std::vector<std::string>& lines) const;

    std::int32_t fileSize() const { return fileSize_; }
    std::int32_t windowStart() const { return windowStart_; }
    std::int32_t windowSize() const { return windowSize_; }
    std::int32_t windowEnd() const { return windowEnd_; }
    const std::string& attachedPath() const { return attachedPath_; }
    // The window's bytes; null when the text holds none.
    char* data() { return data_.get(); }
    const char* data() const { return data_.get(); }
    bool hasFile() const { return file_ != nullptr; }

    std::string algorithmName;
    std::int32_t conversionTime = 0;
    std::int32_t predictedTime = 0;
    float complexityDegree = 0.0f;
    float complexityCoefficient = 0.0f;
    std::vector<std::unique_ptr<TransportNameDict>> vehicleDicts;
    std::vector<std::unique_ptr<WordSet>> wordSets;
    std::vector<std::unique_ptr<HumanNameDict>> peopleDicts;
    std::int32_t format = 0;  // 1 for a recognised text file
    std::vector<LWord> words;
    std::vector<LWord> paragraphs;
    std::vector<LWord> sentences;

  private:
    char& MoveWindow(std::int32_t position);
    // Opens `path` for reading, only a regular file and without waiting, and
    // returns its size.
    std::uint64_t OpenAttached(const std::string& path);
    void CloseFile();
    // Why the record's window, spans or sub-objects do not fit the text, or
    // "" when they do; a paragraph or sentence end before its start fits when
    // CheckRecord can repair it.
    std::string RecordFault() const;
    // Refuses (RefusedValue) a record with a fault, and repairs paragraph and
    // sentence ends that lie before their starts.
    void CheckRecord(const std::string& streamName);
    void WriteWholeText(std::FILE* out, const std::string& fileName);
    void ReadOpenFile(std::int32_t position, std::int32_t count, char* destination,
                      const std::string& name);

    std::unique_ptr<char[]> data_;
    std::vector<std::string> pieces_;
    std::int32_t windowStart_ = 0;
    std::int32_t windowSize_ = 0;
    std::int32_t windowEnd_ = 0;
    std::int32_t fileSize_ = 0;
    std::string attachedPath_;
    std::FILE* file_ = nullptr;
    std::string openPath_;  // the name `file_` was opened by; the attached path may change later
    bool recoded_ = false;
    ByteMap fileMap_{};  // how bytes read from the file are recoded, when recoded_
};
