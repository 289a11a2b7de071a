#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/bulk_memory.h"
#include "console/failure.h"
#include "console/files.h"
#include "console/frame_table.h"

// One span of a text: the positions of its first and last characters and the
// span's type.
struct LWord {
    std::int32_t First = 0;
    std::int32_t Last = 0;
    std::int32_t Type = 0;

    bool operator==(const LWord&) const = default;
};

using IntTable = std::vector<std::vector<std::int32_t>>;
using FloatTable = std::vector<std::vector<float>>;
using IntPairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
// A word and the words seen with it.
using StringListMap = std::map<std::string, std::vector<std::string>>;
// A word and the weights of its links to other words, each in (0, 1].
using StringWeightMap = std::map<std::string, std::map<std::string, float>>;
// A word, its own count, and the counts of its links to other words.
using StringAssocMap =
    std::map<std::string, std::pair<std::int32_t, std::map<std::string, std::int32_t>>>;

// What a stream throws for a value that its readers refuse (a float that
// must be finite and is not, a weight outside (0, 1]): on reading it, and on
// writing it, since a file must hold nothing that its restore would refuse.
// The text is the file name, then Where(): the value's byte offset in the
// file and what was expected there.
class RefusedValue : public Failure {
  public:
    RefusedValue(const std::string& fileName, std::string where)
        : Failure(fileName + "\n" + where), where_(std::move(where)) {}
    const std::string& Where() const { return where_; }

  private:
    std::string where_;
};

// The binary stream over one file through which the object families save
// and restore their objects. A file is the bare concatenation of the values
// in call order, little-endian, without header or padding; its layout is the
// writer's. Every failure throws Failure whose first line is the file name as
// the caller gave it: a file that cannot be opened and a failed write throw
// a FileFailure with the reason on a second line; a read that
// fails (past the end, a stored length or count that the rest of the file
// cannot hold, a negative length or count, a number that must be finite and
// is not, a weight outside (0, 1], bytes after the last value) adds a second
// line naming the value,
// its byte offset, what was expected and what is left of the file. A writer
// given a value that the matching reader would refuse throws RefusedValue
// with the reader's text before any byte of that value is written.
//
// Texts are code page 1251 bytes and ordered byte by byte as unsigned values,
// which is std::string's own order, so sets and maps are written as they
// iterate.
class Serializer {
  public:
    // Opens the file at once: `write` creates or truncates it, otherwise an
    // existing regular file is opened for reading. A constructed stream is open.
    Serializer(const std::string& fileName, bool write);
    // A write stream into `file`, open already (the new file of a
    // ReplacingFile); `fileName` names it in failures.
    Serializer(FileHandle file, const std::string& fileName);
    ~Serializer();
    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;

    void Open(const std::string& fileName, bool write);
    // Flushes and closes. The destructor does this too, but cannot report that
    // the last buffered bytes failed to reach the disk; a writer that must
    // know calls Close itself, which throws the file name then.
    void Close();

    const std::string& FileName() const { return fileName_; }

    // A container size, stored as an int32; read back with ReadInt.
    void WriteSize(std::size_t count);

    void WriteInt(std::int32_t value);
    // Inline, so that a value in the buffer costs a caller's loop a few
    // instructions.
    void ReadInt(std::int32_t& value) { value = static_cast<std::int32_t>(GetWord("целое число")); }
    // Stored as the int32 1 or 0; any non-zero int32 reads as true.
    void WriteBool(bool value);
    void ReadBool(bool& value);
    void WriteFloat(float value);
    void ReadFloat(float& value) {
        value = std::bit_cast<float>(GetWord("число с плавающей точкой"));
    }
    // For values that computations use: NaN and the infinities fail, on
    // writing as on reading.
    void WriteFiniteFloat(float value);
    void ReadFiniteFloat(float& value);
    void WriteByte(std::uint8_t value);
    void ReadByte(std::uint8_t& value);
    void WriteShort(std::int16_t value);
    void ReadShort(std::int16_t& value);

    // Exactly `size` bytes, the size itself not stored.
    void WriteBlock(const void* data, std::size_t size);
    // Replaces `buffer` with the next `size` bytes.
    void ReadBlock(std::vector<char>& buffer, std::size_t size);
    void ReadBlock(std::vector<std::uint8_t>& buffer, std::size_t size);
    void ReadBlock(BulkVector<std::uint8_t>& buffer, std::size_t size);

    // The length as an int32, then the bytes. Zero bytes inside a text are
    // kept both ways.
    void WriteString(std::string_view text);
    void ReadString(std::string& text);
    // Stored like a text, measured up to its terminator; no terminator is
    // stored. The reader puts the stored bytes at the start of `buffer`, adds
    // no terminator and returns their number; a stored length beyond the
    // buffer throws and leaves the buffer untouched.
    void WriteCString(const char* text);
    std::size_t ReadCString(std::span<char> buffer);

    void WriteLWord(const LWord& word);
    void ReadLWord(LWord& word);

    // Containers: the count as an int32, then the elements; sets and maps in
    // ascending order. A reader empties its target first; a stored count of
    // zero reads nothing, a negative one fails. A repeated set element is held
    // once, a repeated map key keeps the value read last.
    void WriteLWords(const std::vector<LWord>& words);
    void ReadLWords(std::vector<LWord>& words);
    void WriteInts(const std::vector<std::int32_t>& values);
    void ReadInts(std::vector<std::int32_t>& values);
    void WriteIntTable(const IntTable& table);
    void ReadIntTable(IntTable& table);
    void WriteFloats(std::span<const float> values);
    void ReadFloats(std::vector<float>& values);
    void WriteFloatTable(const FloatTable& table);
    void ReadFloatTable(FloatTable& table);
    // The same, failing at the first element that is NaN or infinite.
    void WriteFiniteFloats(std::span<const float> values);
    void ReadFiniteFloats(std::vector<float>& values);
    void ReadFiniteFloats(BulkVector<float>& values);
    void WriteFiniteFloatTable(const FloatTable& table);
    void ReadFiniteFloatTable(FloatTable& table);
    // A frame table is stored as a float table.
    void WriteFrameTable(const FrameTable& table);
    void WriteFiniteFrameTable(const FrameTable& table);
    void ReadFiniteFrameTable(FrameTable& table);
    void WriteStrings(const std::vector<std::string>& texts);
    void ReadStrings(std::vector<std::string>& texts);
    void WriteIntPairs(const IntPairs& pairs);
    void ReadIntPairs(IntPairs& pairs);
    void WriteIntSet(const std::set<std::int32_t>& values);
    void ReadIntSet(std::set<std::int32_t>& values);
    void WriteStringSet(const std::set<std::string>& texts);
    void ReadStringSet(std::set<std::string>& texts);
    // Per key: the key, the count of its texts, the texts.
    void WriteStringListMap(const StringListMap& map);
    void ReadStringListMap(StringListMap& map);
    // Per key: the key, the inner count, then per inner key the text and the
    // float. A weight outside (0, 1] fails, on writing as on reading.
    void WriteStringWeightMap(const StringWeightMap& map);
    void ReadStringWeightMap(StringWeightMap& map);
    // Per key: the key, its int32, the inner count, then per inner key the
    // text and the int32.
    void WriteStringAssocMap(const StringAssocMap& map);
    void ReadStringAssocMap(StringAssocMap& map);

    // Passing over values, for a reader that wants one item of a file and not
    // what stands before it: each Skip passes over what its reader reads,
    // with the same checks of lengths and counts against what is left of the
    // file, and keeps and allocates nothing. A set of texts is stored as
    // texts are, and skipped with SkipStrings.
    // `size` raw bytes, of the value `what` (named in a failure).
    void Skip(std::size_t size, const char* what);
    void SkipInt();
    void SkipString();
    void SkipLWords();
    void SkipInts();
    void SkipIntTable();
    void SkipIntPairs();
    void SkipStrings();
    void SkipStringListMap();
    void SkipStringWeightMap();
    void SkipStringAssocMap();

    // For the records of a family's own lists: reads a count and returns how
    // many elements to read; throws when it is negative, or when that many
    // elements of at least `minimumBytes` each cannot fit in what is left of
    // the file, before anything is made. No writer stores a negative count,
    // so one is a damaged file, not an empty container.
    std::size_t ReadCount(std::size_t minimumBytes);

    // Throws unless every byte of the file has been read: a file holds its
    // one object and nothing after it, so bytes left over mean a damaged or
    // foreign file. Restores call it before they change anything.
    void ReadEnd();

    // The int32 stored `ahead` bytes past the next byte to read, read without
    // moving the stream; false when the file ends before it. For records
    // whose layout depends on a value stored further on.
    bool PeekInt(std::uint64_t ahead, std::int32_t& value);

  private:
    void Put(const void* bytes, std::size_t size);
    // Reads `size` bytes of the value `what` (named in a failure).
    void Get(void* bytes, std::size_t size, const char* what);
    // Get of a value that the buffer does not hold whole; kept out of line,
    // so that a value in the buffer costs a few instructions.
    [[gnu::noinline]] void GetPastBuffer(void* bytes, std::size_t size, const char* what);
    // A little-endian 4-byte word of the value `what`.
    std::uint32_t GetWord(const char* what) {
        unsigned char bytes[4];
        if (end_ - next_ >= 4) {
            std::memcpy(bytes, next_, sizeof bytes);
            next_ += sizeof bytes;
        } else {
            GetPastBuffer(bytes, sizeof bytes, what);
        }
        return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
               std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    }
    // Reads `count` 4-byte words (int32 or float) of the value `what` in one
    // transfer, in the host's byte order.
    void GetWords(void* words, std::size_t count, const char* what);
    void WriteCount(std::size_t count);
    // Reads a text's length; throws when it is negative or beyond the file.
    std::size_t ReadLength();
    // Refuses the first of `values`, stored from the byte `offset` on, that
    // is NaN or infinite.
    void RequireFinite(std::uint64_t offset, std::span<const float> values) const;
    [[noreturn]] void FailNotFinite(std::uint64_t offset, float value) const;
    // Refuses `value`, stored at the byte `offset`, unless it is a number in
    // (0, 1].
    void RequireWeight(std::uint64_t offset, float value) const;
    void WriteFloatVector(std::span<const float> values, bool finite);
    template <class Table>
    void WriteFloatRows(const Table& table, bool finite);
    template <class Vector>
    void ReadFloatVector(Vector& values, bool finite);
    template <class Vector>
    void ReadBytes(Vector& buffer, std::size_t size);
    // Fills `values` from the stream, their count not stored.
    void ReadFloatValues(std::span<float> values, bool finite);
    void ReadFloatRows(FloatTable& table, bool finite);
    // Makes `file` the stream's open file.
    void Adopt(std::FILE* file, const std::string& fileName, bool write, std::uint64_t size);
    // Throws the file name with the reason of the write call that failed.
    [[noreturn]] void FailWriting() const;
    // Closes the file and reports whether everything written reached it.
    bool Release() noexcept;
    // The offset of the next byte to read or write.
    std::uint64_t Offset() const { return size_ - Unread(); }
    // The bytes of a read stream not read yet.
    std::uint64_t Unread() const { return unbuffered_ + static_cast<std::uint64_t>(end_ - next_); }
    [[noreturn]] void Fail() const;
    // Throws the file name with `reason`, which names the byte `offset`.
    [[noreturn]] void Fail(std::uint64_t offset, const std::string& reason) const;
    // The same as a RefusedValue, for a value that no file may hold.
    [[noreturn]] void Refuse(std::uint64_t offset, const std::string& reason) const;
    // Fails when `size` bytes of the value `what` are more than the file has left.
    void Require(std::size_t size, const char* what) const;

    std::FILE* file_ = nullptr;
    std::string fileName_;
    bool write_ = false;
    // A writer's stdio buffer, which outlives the FILE, or a reader's own:
    // the bytes next_ .. end_ are read from the file and not yet taken.
    std::unique_ptr<char[]> buffer_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    // The length of a read stream's file; the bytes a write stream has
    // written, so that Offset() serves both.
    std::uint64_t size_ = 0;
    std::uint64_t unbuffered_ = 0;  // bytes of a read stream's file not yet in the buffer
};
