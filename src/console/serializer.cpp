#include "console/serializer.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "console/failure.h"
#include "console/files.h"
#include "platform/cp1251.h"

namespace {

// Large enough that writing or reading millions of scalars, one call each,
// costs little more than one bulk transfer, and small enough that the new
// memory of a stream's first use costs little.
constexpr std::size_t kBufferSize = std::size_t{64} << 10;

// The widest scalar; wider transfers are texts and blocks.
constexpr std::size_t kScalarBytes = 4;

constexpr std::size_t kMaxStoredSize = std::numeric_limits<std::int32_t>::max();

// Long vectors are written and read in blocks of this many bytes: small
// enough to stay in the cache from one pass over a block to the next, and
// twice the reader's buffer, so that a block is read straight from the file.
constexpr std::size_t kBlockBytes = 2 * kBufferSize;
constexpr std::size_t kBlockFloats = kBlockBytes / sizeof(float);

// The exponent bits of a float, all set in NaN and the infinities only.
constexpr std::uint32_t kExponentBits = 0x7F800000;
constexpr std::uint32_t kLowestExponentBit = 0x00800000;
constexpr std::uint32_t kSignBit = 0x80000000;

// Whether every value is a finite number: one pass without branches, which
// the compiler vectorises (twice as wide where the processor has AVX2), so
// that checking costs little beside copying. An exponent plus its lowest
// bit reaches the sign bit only when every exponent bit is set.
[[gnu::target_clones("avx2", "default")]] bool AllFinite(std::span<const float> values) {
    std::uint32_t sums = 0;
    for (const float value : values)
        sums |= (std::bit_cast<std::uint32_t>(value) & kExponentBits) + kLowestExponentBit;
    return (sums & kSignBit) == 0;
}

// Appends `count` values to `values`, each block of them put by `read` into
// an array of one block first, where it stays in the cache. A vector sized
// at once would have every page written twice, zeros first.
template <class T, class Read>
void AppendInBlocks(std::vector<T>& values, std::size_t count, Read read) {
    ReserveOnHugePages(values, values.size() + count);
    const std::size_t blockSize = std::min(count, kBlockBytes / sizeof(T));
    const auto block = std::make_unique_for_overwrite<T[]>(blockSize);
    while (count > 0) {
        const std::size_t size = std::min(count, blockSize);
        read(std::span<T>(block.get(), size));
        values.insert(values.end(), block.get(), block.get() + size);
        count -= size;
    }
}

// Bulk memory grows without zeros, so each block is read straight into its
// place; a block that fails to arrive is dropped again.
template <class T, class Read>
void AppendInBlocks(BulkVector<T>& values, std::size_t count, Read read) {
    ReserveOnHugePages(values, values.size() + count);
    const std::size_t blockSize = kBlockBytes / sizeof(T);
    while (count > 0) {
        const std::size_t at = values.size();
        const std::size_t size = std::min(count, blockSize);
        values.resize(at + size);
        try {
            read(std::span<T>(values.data() + at, size));
        } catch (...) {
            values.resize(at);
            throw;
        }
        count -= size;
    }
}

// Explicit little-endian byte order; on a little-endian host the compiler
// turns these into plain loads and stores.
void Store16(unsigned char* out, std::uint16_t value) {
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
}

void Store32(unsigned char* out, std::uint32_t value) {
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
    out[2] = static_cast<unsigned char>(value >> 16);
    out[3] = static_cast<unsigned char>(value >> 24);
}

std::uint16_t Load16(const unsigned char* in) {
    return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}

std::uint32_t Load32(const unsigned char* in) {
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
           std::uint32_t{in[3]} << 24;
}

// The least number of bytes that one stored element of each kind takes.
constexpr std::size_t kIntBytes = 4;
constexpr std::size_t kTextBytes = 4;  // the length of an empty text
constexpr std::size_t kLWordBytes = 3 * kIntBytes;
constexpr std::size_t kPairBytes = 2 * kIntBytes;
constexpr std::size_t kInnerCountBytes = 4;                // an empty inner container
constexpr std::size_t kKeyAndCountBytes = kTextBytes + 4;  // a key with an empty inner container
constexpr std::size_t kTextAndIntBytes = kTextBytes + 4;   // an inner map entry

// A number of bytes in words: "1 байт", "2 байта", "5 байт".
std::string Bytes(std::uint64_t count) {
    const std::uint64_t last = count % 10;
    const bool few = last >= 2 && last <= 4 && (count % 100 < 12 || count % 100 > 14);
    return std::to_string(count) + (few ? " байта" : " байт");
}

std::string BeyondTheFile(std::uint64_t unread) {
    return " больше остатка файла, " + Bytes(unread);
}

std::string AtByte(std::uint64_t offset, const std::string& reason) {
    return "байт " + std::to_string(offset) + ": " + reason;
}

// The shortest text that reads back as `value`: "-5", "1.5", "1e+30".
std::string FloatText(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

Serializer::Serializer(const std::string& fileName, bool write) { Open(fileName, write); }

Serializer::Serializer(FileHandle file, const std::string& fileName) {
    Adopt(file.release(), fileName, true, 0);
}

Serializer::~Serializer() { Release(); }

void Serializer::Open(const std::string& fileName, bool write) {
    Close();
    std::FILE* file = nullptr;
    std::uint64_t size = 0;
    if (write) {
        // "e": the descriptor is not inherited by programs the console starts.
        const std::string name = Cp1251ToUtf8(fileName);
        file = std::fopen(name.c_str(), "wbe");
        if (file == nullptr) throw FileFailure(fileName, FileErrorReason(errno, name));
    } else {
        // The file's size bounds every stored length and count.
        file = OpenForReading(fileName, fileName, &size).release();
    }
    Adopt(file, fileName, write, size);
}

void Serializer::Adopt(std::FILE* file, const std::string& fileName, bool write,
                       std::uint64_t size) {
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    // A writer fills the stdio buffer; a reader takes the file into its own
    // buffer, so that a scalar read is a copy out of it, without stdio.
    if (write)
        std::setvbuf(file, buffer_.get(), _IOFBF, kBufferSize);
    else
        std::setvbuf(file, nullptr, _IONBF, 0);
    next_ = end_ = buffer_.get();
    file_ = file;
    fileName_ = fileName;
    write_ = write;
    size_ = size;
    unbuffered_ = size;
}

bool Serializer::Release() noexcept {
    if (file_ == nullptr) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    fileName_.clear();
    size_ = unbuffered_ = 0;
    next_ = end_ = buffer_.get();
    return closed || !write_;
}

void Serializer::Close() {
    const std::string fileName = fileName_;
    errno = 0;
    if (!Release()) throw FileFailure(fileName, FileErrorReason(errno));
}

void Serializer::Fail() const { throw Failure(fileName_); }

void Serializer::FailWriting() const { throw FileFailure(fileName_, FileErrorReason(errno)); }

void Serializer::Fail(std::uint64_t offset, const std::string& reason) const {
    throw Failure(fileName_ + "\n" + AtByte(offset, reason));
}

void Serializer::Refuse(std::uint64_t offset, const std::string& reason) const {
    throw RefusedValue(fileName_, AtByte(offset, reason));
}

void Serializer::Require(std::size_t size, const char* what) const {
    if (size > Unread())
        Fail(Offset(), std::string(what) + " (" + Bytes(size) + ")" + BeyondTheFile(Unread()));
}

// The stream belongs to one command on one thread, so the stdio lock is
// skipped. Scalars go byte by byte through the inlined unlocked character
// calls, which touch only the stream's buffer until it runs full; that is
// several times cheaper than a general transfer call per value.
void Serializer::Put(const void* bytes, std::size_t size) {
    if (file_ == nullptr) Fail();
    const auto* from = static_cast<const unsigned char*>(bytes);
    if (size <= kScalarBytes) {
        for (std::size_t i = 0; i < size; ++i)
            if (putc_unlocked(from[i], file_) == EOF) FailWriting();
    } else if (fwrite_unlocked(from, 1, size, file_) != size) {
        FailWriting();
    }
    size_ += size;
}

// A value held whole in the buffer is copied out of it. The buffer never
// holds more than what is left of the file's size, so such a value needs no
// check of its own.
void Serializer::Get(void* bytes, std::size_t size, const char* what) {
    if (size <= static_cast<std::size_t>(end_ - next_) && size != 0) {
        std::memcpy(bytes, next_, size);
        next_ += size;
        return;
    }
    GetPastBuffer(bytes, size, what);
}

// What the buffer holds, then the rest straight from the file when it would
// fill the buffer, or else through the buffer filled anew.
void Serializer::GetPastBuffer(void* bytes, std::size_t size, const char* what) {
    if (file_ == nullptr) Fail();
    Require(size, what);
    if (size == 0) return;
    // What fails past this point is a read error, or a file cut short while
    // it is read.
    const std::uint64_t at = Offset();
    auto* to = static_cast<char*>(bytes);
    const auto buffered = static_cast<std::size_t>(end_ - next_);
    std::memcpy(to, next_, buffered);
    const std::size_t rest = size - buffered;
    next_ = end_ = buffer_.get();
    if (rest >= kBufferSize) {
        unbuffered_ -= rest;
        if (fread_unlocked(to + buffered, 1, rest, file_) != rest) Fail(at, "ошибка чтения файла");
    } else {
        const std::size_t wanted = std::min<std::uint64_t>(kBufferSize, unbuffered_);
        const std::size_t read = fread_unlocked(buffer_.get(), 1, wanted, file_);
        end_ += read;
        unbuffered_ -= read;
        if (read < rest) Fail(at, "ошибка чтения файла");
        std::memcpy(to + buffered, next_, rest);
        next_ += rest;
    }
}

// The caller has checked the count against the file. On a little-endian host
// the stored bytes are the values; elsewhere each word is reordered.
void Serializer::GetWords(void* words, std::size_t count, const char* what) {
    static_assert(sizeof(float) == kIntBytes && sizeof(std::int32_t) == kIntBytes);
    Get(words, count * kIntBytes, what);
    if constexpr (std::endian::native != std::endian::little) {
        auto* bytes = static_cast<unsigned char*>(words);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t word = Load32(bytes + i * kIntBytes);
            std::memcpy(bytes + i * kIntBytes, &word, kIntBytes);
        }
    }
}

void Serializer::WriteSize(std::size_t count) { WriteCount(count); }

void Serializer::WriteCount(std::size_t count) {
    // A count the int32 cannot hold would be stored wrapped and misread.
    if (count > kMaxStoredSize) Fail();
    WriteInt(static_cast<std::int32_t>(count));
}

std::size_t Serializer::ReadCount(std::size_t minimumBytes) {
    const std::uint64_t at = Offset();
    std::int32_t count = 0;
    ReadInt(count);
    if (count < 0) Fail(at, "число элементов " + std::to_string(count) + " отрицательно");
    const auto elements = static_cast<std::size_t>(count);
    if (elements * minimumBytes > Unread())
        Fail(at, "число элементов " + std::to_string(count) + " (не менее " +
                     std::to_string(minimumBytes) + " байт каждый)" + BeyondTheFile(Unread()));
    return elements;
}

void Serializer::ReadEnd() {
    if (file_ == nullptr) Fail();
    if (Unread() > 0)
        Fail(Offset(),
             "после конца записи в файле еще " + Bytes(Unread()) + ", ожидался конец файла");
}

bool Serializer::PeekInt(std::uint64_t ahead, std::int32_t& value) {
    if (file_ == nullptr) Fail();
    const std::uint64_t unread = Unread();
    if (ahead > unread || unread - ahead < kIntBytes) return false;
    unsigned char bytes[kIntBytes];
    // Read at its place in the file, which moves neither the file nor the
    // buffer.
    if (pread(fileno(file_), bytes, kIntBytes, static_cast<off_t>(Offset() + ahead)) !=
        static_cast<ssize_t>(kIntBytes))
        return false;
    value = static_cast<std::int32_t>(Load32(bytes));
    return true;
}

std::size_t Serializer::ReadLength() {
    const std::uint64_t at = Offset();
    std::int32_t length = 0;
    ReadInt(length);
    if (length < 0) Fail(at, "длина текста " + std::to_string(length) + " отрицательна");
    if (static_cast<std::uint64_t>(length) > Unread())
        Fail(at, "длина текста " + std::to_string(length) + BeyondTheFile(Unread()));
    return static_cast<std::size_t>(length);
}

void Serializer::WriteInt(std::int32_t value) {
    unsigned char bytes[4];
    Store32(bytes, static_cast<std::uint32_t>(value));
    Put(bytes, sizeof bytes);
}

void Serializer::WriteBool(bool value) { WriteInt(value ? 1 : 0); }

void Serializer::ReadBool(bool& value) {
    std::int32_t stored = 0;
    ReadInt(stored);
    value = stored != 0;
}

void Serializer::WriteFloat(float value) {
    unsigned char bytes[4];
    Store32(bytes, std::bit_cast<std::uint32_t>(value));
    Put(bytes, sizeof bytes);
}

void Serializer::WriteFiniteFloat(float value) {
    RequireFinite(Offset(), {&value, 1});
    WriteFloat(value);
}

void Serializer::ReadFiniteFloat(float& value) {
    const std::uint64_t at = Offset();
    ReadFloat(value);
    RequireFinite(at, {&value, 1});
}

void Serializer::RequireFinite(std::uint64_t offset, std::span<const float> values) const {
    if (AllFinite(values)) return;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!std::isfinite(values[i])) FailNotFinite(offset + i * sizeof(float), values[i]);
}

void Serializer::FailNotFinite(std::uint64_t offset, float value) const {
    Refuse(offset, std::string("значение ") +
                       (std::isnan(value) ? "nan"
                        : value > 0       ? "inf"
                                          : "-inf") +
                       ", ожидалось конечное число");
}

void Serializer::RequireWeight(std::uint64_t offset, float value) const {
    RequireFinite(offset, {&value, 1});
    if (!(value > 0.0f && value <= 1.0f))
        Refuse(offset, "значение " + FloatText(value) + ", ожидалось число в пределах (0, 1]");
}

void Serializer::WriteByte(std::uint8_t value) { Put(&value, 1); }

void Serializer::ReadByte(std::uint8_t& value) { Get(&value, 1, "однобайтовое число"); }

void Serializer::WriteShort(std::int16_t value) {
    unsigned char bytes[2];
    Store16(bytes, static_cast<std::uint16_t>(value));
    Put(bytes, sizeof bytes);
}

void Serializer::ReadShort(std::int16_t& value) {
    unsigned char bytes[2];
    Get(bytes, sizeof bytes, "короткое целое");
    value = static_cast<std::int16_t>(Load16(bytes));
}

void Serializer::WriteBlock(const void* data, std::size_t size) { Put(data, size); }

void Serializer::ReadBlock(std::vector<char>& buffer, std::size_t size) { ReadBytes(buffer, size); }

void Serializer::ReadBlock(std::vector<std::uint8_t>& buffer, std::size_t size) {
    ReadBytes(buffer, size);
}

void Serializer::ReadBlock(BulkVector<std::uint8_t>& buffer, std::size_t size) {
    ReadBytes(buffer, size);
}

template <class Vector>
void Serializer::ReadBytes(Vector& buffer, std::size_t size) {
    using Byte = typename Vector::value_type;
    Require(size, "блок");  // before anything is allocated
    Vector block;
    AppendInBlocks(block, size,
                   [&](std::span<Byte> part) { Get(part.data(), part.size(), "блок"); });
    buffer = std::move(block);
}

void Serializer::WriteString(std::string_view text) {
    WriteCount(text.size());
    Put(text.data(), text.size());
}

void Serializer::ReadString(std::string& text) {
    text.clear();
    const std::size_t length = ReadLength();
    text.resize(length);
    Get(text.data(), length, "текст");
}

void Serializer::WriteCString(const char* text) { WriteString(std::string_view(text)); }

std::size_t Serializer::ReadCString(std::span<char> buffer) {
    const std::uint64_t at = Offset();
    const std::size_t length = ReadLength();
    if (length > buffer.size())
        Fail(at,
             "длина текста " + std::to_string(length) + " больше буфера, " + Bytes(buffer.size()));
    Get(buffer.data(), length, "текст");
    return length;
}

void Serializer::WriteLWord(const LWord& word) {
    WriteInt(word.First);
    WriteInt(word.Last);
    WriteInt(word.Type);
}

void Serializer::ReadLWord(LWord& word) {
    ReadInt(word.First);
    ReadInt(word.Last);
    ReadInt(word.Type);
}

void Serializer::WriteLWords(const std::vector<LWord>& words) {
    WriteCount(words.size());
    for (const LWord& word : words) WriteLWord(word);
}

void Serializer::ReadLWords(std::vector<LWord>& words) {
    words.clear();
    const std::size_t count = ReadCount(kLWordBytes);
    words.reserve(count);
    for (std::size_t i = 0; i < count; ++i) ReadLWord(words.emplace_back());
}

void Serializer::WriteInts(const std::vector<std::int32_t>& values) {
    WriteCount(values.size());
    for (std::int32_t value : values) WriteInt(value);
}

void Serializer::ReadInts(std::vector<std::int32_t>& values) {
    values.clear();
    AppendInBlocks(values, ReadCount(kIntBytes), [&](std::span<std::int32_t> block) {
        GetWords(block.data(), block.size(), "целое число");
    });
}

void Serializer::WriteIntTable(const IntTable& table) {
    WriteCount(table.size());
    for (const auto& row : table) WriteInts(row);
}

// Rows and texts take more memory than their bytes in the file, so the
// readers of those containers grow them as elements arrive instead of
// reserving the stored count.
void Serializer::ReadIntTable(IntTable& table) {
    table.clear();
    const std::size_t count = ReadCount(kInnerCountBytes);
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<std::int32_t> row;
        ReadInts(row);
        table.push_back(std::move(row));
    }
}

void Serializer::WriteFloats(std::span<const float> values) { WriteFloatVector(values, false); }

void Serializer::WriteFiniteFloats(std::span<const float> values) {
    WriteFloatVector(values, true);
}

// Block by block, each checked and then copied while it is in the cache. A
// refused value fails before any byte of its block is written.
void Serializer::WriteFloatVector(std::span<const float> values, bool finite) {
    WriteCount(values.size());
    for (std::size_t first = 0; first < values.size(); first += kBlockFloats) {
        const std::span<const float> block =
            values.subspan(first, std::min(kBlockFloats, values.size() - first));
        if (finite) RequireFinite(Offset(), block);
        if constexpr (std::endian::native == std::endian::little) {
            Put(block.data(), block.size_bytes());
        } else {
            for (const float value : block) WriteFloat(value);
        }
    }
}

void Serializer::ReadFloats(std::vector<float>& values) { ReadFloatVector(values, false); }

void Serializer::ReadFiniteFloats(std::vector<float>& values) { ReadFloatVector(values, true); }

void Serializer::ReadFiniteFloats(BulkVector<float>& values) { ReadFloatVector(values, true); }

// Each block is checked while it is in the cache.
template <class Vector>
void Serializer::ReadFloatVector(Vector& values, bool finite) {
    values.clear();
    AppendInBlocks(values, ReadCount(kIntBytes),
                   [&](std::span<float> block) { ReadFloatValues(block, finite); });
}

void Serializer::ReadFloatValues(std::span<float> values, bool finite) {
    const std::uint64_t at = Offset();
    GetWords(values.data(), values.size(), "число с плавающей точкой");
    if (finite) RequireFinite(at, values);
}

template <class Table>
void Serializer::WriteFloatRows(const Table& table, bool finite) {
    WriteCount(table.size());
    for (const std::span<const float> row : table) WriteFloatVector(row, finite);
}

void Serializer::WriteFloatTable(const FloatTable& table) { WriteFloatRows(table, false); }

void Serializer::WriteFiniteFloatTable(const FloatTable& table) { WriteFloatRows(table, true); }

void Serializer::WriteFrameTable(const FrameTable& table) { WriteFloatRows(table, false); }

void Serializer::WriteFiniteFrameTable(const FrameTable& table) { WriteFloatRows(table, true); }

void Serializer::ReadFloatTable(FloatTable& table) { ReadFloatRows(table, false); }

void Serializer::ReadFiniteFloatTable(FloatTable& table) { ReadFloatRows(table, true); }

void Serializer::ReadFloatRows(FloatTable& table, bool finite) {
    table.clear();
    const std::size_t count = ReadCount(kInnerCountBytes);
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<float> row;
        ReadFloatVector(row, finite);
        table.push_back(std::move(row));
    }
}

// The rows go one after another into the table's block, which is sized once
// for rows as long as the first, as far as the rest of the file can hold them.
void Serializer::ReadFiniteFrameTable(FrameTable& table) {
    table.clear();
    const std::size_t rows = ReadCount(kInnerCountBytes);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::size_t count = ReadCount(kIntBytes);
        if (i == 0)
            table.reserve(rows, std::min<std::uint64_t>(count, Unread() / (sizeof(float) * rows)));
        ReadFloatValues(table.AddRow(count), true);
    }
}

void Serializer::WriteStrings(const std::vector<std::string>& texts) {
    WriteCount(texts.size());
    for (const std::string& text : texts) WriteString(text);
}

void Serializer::ReadStrings(std::vector<std::string>& texts) {
    texts.clear();
    const std::size_t count = ReadCount(kTextBytes);
    for (std::size_t i = 0; i < count; ++i) {
        std::string text;
        ReadString(text);
        texts.push_back(std::move(text));
    }
}

void Serializer::WriteIntPairs(const IntPairs& pairs) {
    WriteCount(pairs.size());
    for (const auto& [first, second] : pairs) {
        WriteInt(first);
        WriteInt(second);
    }
}

void Serializer::ReadIntPairs(IntPairs& pairs) {
    pairs.clear();
    const std::size_t count = ReadCount(kPairBytes);
    pairs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto& pair = pairs.emplace_back();
        ReadInt(pair.first);
        ReadInt(pair.second);
    }
}

void Serializer::WriteIntSet(const std::set<std::int32_t>& values) {
    WriteCount(values.size());
    for (std::int32_t value : values) WriteInt(value);
}

void Serializer::ReadIntSet(std::set<std::int32_t>& values) {
    values.clear();
    const std::size_t count = ReadCount(kIntBytes);
    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t value = 0;
        ReadInt(value);
        values.insert(value);
    }
}

void Serializer::WriteStringSet(const std::set<std::string>& texts) {
    WriteCount(texts.size());
    for (const std::string& text : texts) WriteString(text);
}

void Serializer::ReadStringSet(std::set<std::string>& texts) {
    texts.clear();
    const std::size_t count = ReadCount(kTextBytes);
    for (std::size_t i = 0; i < count; ++i) {
        std::string text;
        ReadString(text);
        texts.insert(std::move(text));
    }
}

void Serializer::WriteStringListMap(const StringListMap& map) {
    WriteCount(map.size());
    for (const auto& [key, texts] : map) {
        WriteString(key);
        WriteStrings(texts);
    }
}

void Serializer::ReadStringListMap(StringListMap& map) {
    map.clear();
    const std::size_t count = ReadCount(kKeyAndCountBytes);
    for (std::size_t i = 0; i < count; ++i) {
        std::string key;
        ReadString(key);
        std::vector<std::string> texts;
        ReadStrings(texts);
        map[std::move(key)] = std::move(texts);
    }
}

void Serializer::WriteStringWeightMap(const StringWeightMap& map) {
    WriteCount(map.size());
    for (const auto& [key, weights] : map) {
        WriteString(key);
        WriteCount(weights.size());
        for (const auto& [text, weight] : weights) {
            WriteString(text);
            RequireWeight(Offset(), weight);
            WriteFloat(weight);
        }
    }
}

void Serializer::ReadStringWeightMap(StringWeightMap& map) {
    map.clear();
    const std::size_t count = ReadCount(kKeyAndCountBytes);
    for (std::size_t i = 0; i < count; ++i) {
        std::string key;
        ReadString(key);
        std::map<std::string, float> weights;
        const std::size_t inner = ReadCount(kTextAndIntBytes);
        for (std::size_t j = 0; j < inner; ++j) {
            std::string text;
            ReadString(text);
            const std::uint64_t at = Offset();
            float weight = 0.0f;
            ReadFloat(weight);
            RequireWeight(at, weight);
            weights[std::move(text)] = weight;
        }
        map[std::move(key)] = std::move(weights);
    }
}

void Serializer::WriteStringAssocMap(const StringAssocMap& map) {
    WriteCount(map.size());
    for (const auto& [key, entry] : map) {
        WriteString(key);
        WriteInt(entry.first);
        WriteCount(entry.second.size());
        for (const auto& [text, value] : entry.second) {
            WriteString(text);
            WriteInt(value);
        }
    }
}

void Serializer::ReadStringAssocMap(StringAssocMap& map) {
    map.clear();
    const std::size_t count = ReadCount(kKeyAndCountBytes + kIntBytes);
    for (std::size_t i = 0; i < count; ++i) {
        std::string key;
        ReadString(key);
        std::pair<std::int32_t, std::map<std::string, std::int32_t>> entry;
        ReadInt(entry.first);
        const std::size_t inner = ReadCount(kTextAndIntBytes);
        for (std::size_t j = 0; j < inner; ++j) {
            std::string text;
            ReadString(text);
            std::int32_t value = 0;
            ReadInt(value);
            entry.second[std::move(text)] = value;
        }
        map[std::move(key)] = std::move(entry);
    }
}

// What the buffer holds is passed over in it, the rest in the file: the
// reader's file is unbuffered, so the seek moves nothing else.
void Serializer::Skip(std::size_t size, const char* what) {
    if (file_ == nullptr) Fail();
    Require(size, what);
    const auto buffered = static_cast<std::size_t>(end_ - next_);
    if (size <= buffered) {
        next_ += size;
        return;
    }
    const std::uint64_t at = Offset();
    const std::size_t rest = size - buffered;
    next_ = end_ = buffer_.get();
    unbuffered_ -= rest;
    if (fseeko(file_, static_cast<off_t>(rest), SEEK_CUR) != 0) Fail(at, "ошибка чтения файла");
}

void Serializer::SkipInt() { Skip(kIntBytes, "целое число"); }

void Serializer::SkipString() { Skip(ReadLength(), "текст"); }

// A count of values of one size, checked against the file, is passed over
// at once.
void Serializer::SkipLWords() { Skip(ReadCount(kLWordBytes) * kLWordBytes, "целое число"); }

void Serializer::SkipInts() { Skip(ReadCount(kIntBytes) * kIntBytes, "целое число"); }

void Serializer::SkipIntTable() {
    for (std::size_t count = ReadCount(kInnerCountBytes); count > 0; --count) SkipInts();
}

void Serializer::SkipIntPairs() { Skip(ReadCount(kPairBytes) * kPairBytes, "целое число"); }

void Serializer::SkipStrings() {
    for (std::size_t count = ReadCount(kTextBytes); count > 0; --count) SkipString();
}

void Serializer::SkipStringListMap() {
    for (std::size_t count = ReadCount(kKeyAndCountBytes); count > 0; --count) {
        SkipString();
        SkipStrings();
    }
}

void Serializer::SkipStringWeightMap() {
    for (std::size_t count = ReadCount(kKeyAndCountBytes); count > 0; --count) {
        SkipString();
        for (std::size_t inner = ReadCount(kTextAndIntBytes); inner > 0; --inner) {
            SkipString();
            Skip(sizeof(float), "число с плавающей точкой");
        }
    }
}

void Serializer::SkipStringAssocMap() {
    for (std::size_t count = ReadCount(kKeyAndCountBytes + kIntBytes); count > 0; --count) {
        SkipString();
        SkipInt();
        for (std::size_t inner = ReadCount(kTextAndIntBytes); inner > 0; --inner) {
            SkipString();
            SkipInt();
        }
    }
}
