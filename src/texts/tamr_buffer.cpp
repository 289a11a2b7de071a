#include "texts/tamr_buffer.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "console/failure.h"
#include "console/files.h"
#include "texts/structurizer.h"
#include "texts/tamr_code_pager.h"

namespace {

// Bytes copied per step when a text larger than its window is written out.
constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

bool IsTxtSuffix(const std::string& path) {
    if (path.size() < 4) return false;
    const std::size_t at = path.size() - 4;
    auto is = [&](std::size_t i, char lower) { return path[i] == lower || path[i] == lower - 32; };
    return path[at] == '.' && is(at + 1, 't') && is(at + 2, 'x') && is(at + 3, 't');
}

std::string General(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", static_cast<double>(value));
    return text;
}

}  // namespace

Tamr_Buffer::~Tamr_Buffer() { clear(); }

void Tamr_Buffer::CloseFile() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    openPath_.clear();
}

void Tamr_Buffer::clear() {
    CloseFile();
    data_.reset();
    fileSize_ = windowStart_ = windowSize_ = windowEnd_ = 0;
    attachedPath_.clear();
    words.clear();
    paragraphs.clear();
    sentences.clear();
    pieces_.clear();
    wordSets.clear();
    peopleDicts.clear();
    vehicleDicts.clear();
    recoded_ = false;
}

void Tamr_Buffer::clearContent() {
    std::string path = std::move(attachedPath_);
    clear();
    attachedPath_ = std::move(path);
}

std::uint64_t Tamr_Buffer::OpenAttached(const std::string& path) {
    std::uint64_t size = 0;
    file_ = OpenForReading(path, "unable to open " + path, &size).release();
    openPath_ = path;
    return size;
}

void Tamr_Buffer::loadFile(const std::string& path) {
    clear();
    const std::uint64_t size = OpenAttached(path);
    // A size the int32 positions cannot address is as unusable as none.
    if (size == 0 || size > std::numeric_limits<std::int32_t>::max()) {
        CloseFile();
        throw Failure("unable to determine size of " + path);
    }
    fileSize_ = static_cast<std::int32_t>(size);
    attachedPath_ = path;
    try {
        windowSize_ = std::min(fileSize_, kWindowLimit);
        data_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(windowSize_));
        windowStart_ = 0;
        windowEnd_ = windowSize_;
        readWindow(0, windowSize_, data_.get());
        checkFormat();
    } catch (...) {
        clear();
        throw;
    }
}

void Tamr_Buffer::readWindow(std::int32_t position, std::int32_t count, char* destination) {
    ReadOpenFile(position, count, destination, attachedPath_);
}

// Reads from the open file; `name` is the name its failures give.
void Tamr_Buffer::ReadOpenFile(std::int32_t position, std::int32_t count, char* destination,
                               const std::string& name) {
    if (file_ == nullptr) throw Failure("read attempt failed in " + name);
    if (fseeko(file_, position, SEEK_SET) != 0) throw Failure("unable to set file pointer " + name);
    const auto wanted = static_cast<std::size_t>(count);
    if (std::fread(destination, 1, wanted, file_) != wanted) {
        if (std::ferror(file_)) {
            std::clearerr(file_);
            throw Failure("read attempt failed in " + name);
        }
        throw Failure("readed less bytes than needed in " + name);
    }
    if (recoded_) {
        auto* bytes = reinterpret_cast<unsigned char*>(destination);
        for (std::size_t i = 0; i < wanted; ++i) bytes[i] = fileMap_[bytes[i]];
    }
}

void Tamr_Buffer::checkFormat() {
    if (IsTxtSuffix(attachedPath_)) format = 1;
    if (format != 1) throw Failure("unknown format in " + attachedPath_);
}

char& Tamr_Buffer::MoveWindow(std::int32_t position) {
    if (position < 0 || position >= fileSize_)
        throw Failure("incorrect index to access " + attachedPath_);
    try {
        // The old window goes first, so that a large text never holds two.
        data_.reset();
        windowStart_ = windowEnd_ = windowSize_ = 0;
        const std::int32_t size = std::min(fileSize_ - position, kWindowLimit);
        data_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
        readWindow(position, size, data_.get());
        windowStart_ = position;
        windowSize_ = size;
        windowEnd_ = position + size;
    } catch (...) {
        clear();
        throw;
    }
    return data_[0];
}

void Tamr_Buffer::wordText(std::int32_t index, std::string& text) {
    text.clear();
    if (index < 0 || static_cast<std::size_t>(index) >= words.size())
        throw Failure("incorrect index in text struct access");
    const LWord span = words[static_cast<std::size_t>(index)];
    for (std::int32_t p = span.First; p <= span.Last; ++p) text.push_back(charAt(p));
}

void Tamr_Buffer::save(Serializer& stream) const {
    // A record its restore would refuse is refused here, with the same text.
    const std::string fault = RecordFault();
    if (!fault.empty()) throw RefusedValue(stream.FileName(), fault);
    stream.WriteBool(false);  // the bytes stay in the file
    stream.WriteString(attachedPath_);
    stream.WriteInt(format);
    stream.WriteInt(windowStart_);
    stream.WriteInt(windowSize_);
    stream.WriteInt(windowEnd_);
    stream.WriteInt(fileSize_);
    stream.WriteBool(!words.empty());
    if (!words.empty()) stream.WriteLWords(words);
    stream.WriteSize(wordSets.size());
    for (const auto& set : wordSets) set->Save(stream);
    stream.WriteSize(peopleDicts.size());
    for (const auto& people : peopleDicts) people->Save(stream);
    stream.WriteSize(vehicleDicts.size());
    for (const auto& vehicles : vehicleDicts) vehicles->Save(stream);
    stream.WriteLWords(paragraphs);
    stream.WriteLWords(sentences);
}

namespace {

// Reads a count and then that many objects of type T into `objects`; a count
// the rest of the file cannot hold fails before any object is made.
template <class T>
void ReadObjects(Serializer& stream, std::vector<std::unique_ptr<T>>& objects) {
    for (std::size_t count = stream.ReadCount(4); count > 0; --count) {
        auto object = std::make_unique<T>();
        object->Restore(stream);
        objects.push_back(std::move(object));
    }
}

template <class T>
void SkipObjects(Serializer& stream) {
    for (std::size_t count = stream.ReadCount(4); count > 0; --count) T::Skip(stream);
}

}  // namespace

namespace {

// The end the structuriser gives a paragraph or sentence span whose end lies
// before its start: just before the start of the span after it, or the
// text's last character for the last one.
std::int32_t RepairedEnd(const std::vector<LWord>& spans, std::size_t i, std::int32_t length) {
    return i + 1 < spans.size() ? spans[i + 1].First - 1 : length - 1;
}

}  // namespace

std::string Tamr_Buffer::RecordFault() const {
    const auto end = std::int64_t{windowStart_} + windowSize_;
    const bool windowFits = windowStart_ >= 0 && windowSize_ >= 0 && windowSize_ <= kWindowLimit &&
                            end == windowEnd_ && windowEnd_ <= fileSize_ &&
                            (windowSize_ > 0 || fileSize_ == 0);
    if (!windowFits)
        return "окно текста " + std::to_string(windowStart_) + " - " + std::to_string(windowEnd_) +
               " (" + std::to_string(windowSize_) + " байт) не умещается в тексте из " +
               std::to_string(fileSize_) + " байт";
    auto inText = [&](std::int32_t position) { return position >= 0 && position < fileSize_; };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const LWord& word = words[i];
        if (!inText(word.First) || !inText(word.Last) || word.Last < word.First ||
            word.Type < Structurizer::kLetters || word.Type > Structurizer::kBlanks)
            return "слово " + std::to_string(i) + " не лежит в тексте или неизвестного типа";
    }
    // Word-span indices of the sub-objects must name spans of this text.
    auto isSpan = [&](std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < words.size();
    };
    const std::string noSpan = "\" ссылается на слово, которого в тексте нет";
    for (const auto& set : wordSets)
        for (const auto& [word, info] : set->entries)
            for (const auto& [first, last] : info.positions)
                if (!isSpan(first) || !isSpan(last)) return "выборка \"" + set->name + noSpan;
    for (const auto& people : peopleDicts)
        for (const HumanName& person : people->people)
            if (!std::all_of(person.wordIndices.begin(), person.wordIndices.end(), isSpan))
                return "словарь людей \"" + people->name + noSpan;
    for (const auto& vehicles : vehicleDicts)
        for (const TransportName& vehicle : vehicles->vehicles)
            if (!isSpan(vehicle.wordIndex))
                return "словарь транспорта \"" + vehicles->name + noSpan;
    // Older files may hold paragraph ends before their starts; both ends must
    // still lie in the text, and such an end must be repairable.
    for (const auto& [spans, what] :
         {std::pair{&paragraphs, "абзац "}, {&sentences, "предложение "}})
        for (std::size_t i = 0; i < spans->size(); ++i) {
            const LWord& span = (*spans)[i];
            if (!inText(span.First) || !inText(span.Last))
                return what + std::to_string(i) + " не лежит в тексте";
            if (span.Last < span.First && RepairedEnd(*spans, i, fileSize_) < span.First)
                return what + std::to_string(i) + " кончается до своего начала";
        }
    return {};
}

void Tamr_Buffer::CheckRecord(const std::string& streamName) {
    const std::string fault = RecordFault();
    if (!fault.empty()) throw RefusedValue(streamName, fault);
    for (auto* spans : {&paragraphs, &sentences})
        for (std::size_t i = 0; i < spans->size(); ++i)
            if ((*spans)[i].Last < (*spans)[i].First)
                (*spans)[i].Last = RepairedEnd(*spans, i, fileSize_);
}

void Tamr_Buffer::restore(Serializer& stream) {
    clear();
    try {
        bool bytesStored = false;
        stream.ReadBool(bytesStored);
        std::string path;
        stream.ReadString(path);
        stream.ReadInt(format);
        std::int32_t start = 0, size = 0, end = 0, length = 0;
        stream.ReadInt(start);
        stream.ReadInt(size);
        stream.ReadInt(end);
        stream.ReadInt(length);
        bool hasWords = false;
        stream.ReadBool(hasWords);
        if (hasWords) stream.ReadLWords(words);
        std::vector<char> storedBytes;
        if (bytesStored) {
            std::int32_t count = 0;
            stream.ReadInt(count);
            if (count != size) throw Failure(stream.FileName());
            stream.ReadBlock(storedBytes, static_cast<std::size_t>(count));
        }
        ReadObjects(stream, wordSets);
        ReadObjects(stream, peopleDicts);
        ReadObjects(stream, vehicleDicts);
        stream.ReadLWords(paragraphs);
        stream.ReadLWords(sentences);

        // Nothing of the window is set until the record has been checked, so
        // the window never points at bytes the text does not hold.
        fileSize_ = length;
        windowStart_ = start;
        windowSize_ = size;
        windowEnd_ = end;
        CheckRecord(stream.FileName());
        const std::int32_t checkedSize = windowSize_;
        windowStart_ = windowSize_ = windowEnd_ = 0;

        const std::uint64_t opened = OpenAttached(path);
        attachedPath_ = path;
        if (opened < static_cast<std::uint64_t>(fileSize_))
            throw Failure("readed less bytes than needed in " + path);
        data_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(checkedSize));
        if (bytesStored) {
            std::copy(storedBytes.begin(), storedBytes.end(), data_.get());
        } else {
            readWindow(start, checkedSize, data_.get());
            checkFormat();
        }
        windowStart_ = start;
        windowSize_ = checkedSize;
        windowEnd_ = end;
    } catch (...) {
        clear();
        throw;
    }
}

// The fields that restore reads, in its order; only the window size is kept,
// to check the stored bytes' count as restore does.
void Tamr_Buffer::Skip(Serializer& stream) {
    bool bytesStored = false, hasWords = false;
    std::int32_t size = 0;
    stream.ReadBool(bytesStored);
    stream.SkipString();
    stream.SkipInt();  // format
    stream.SkipInt();  // window start
    stream.ReadInt(size);
    stream.SkipInt();  // window end
    stream.SkipInt();  // file size
    stream.ReadBool(hasWords);
    if (hasWords) stream.SkipLWords();
    if (bytesStored) {
        std::int32_t count = 0;
        stream.ReadInt(count);
        if (count != size) throw Failure(stream.FileName());
        stream.Skip(static_cast<std::size_t>(count), "блок");
    }
    SkipObjects<WordSet>(stream);
    SkipObjects<HumanNameDict>(stream);
    SkipObjects<TransportNameDict>(stream);
    stream.SkipLWords();
    stream.SkipLWords();
}

void Tamr_Buffer::WriteWholeText(std::FILE* out, const std::string& fileName) {
    auto put = [&](const char* bytes, std::size_t size) {
        if (std::fwrite(bytes, 1, size, out) != size)
            throw Failure("write attempt failed in " + fileName);
    };
    auto copyFromFile = [&](std::int32_t from, std::int32_t to) {
        std::vector<char> chunk(
            std::min<std::size_t>(kCopyChunk, static_cast<std::size_t>(to - from)));
        for (std::int32_t position = from; position < to;) {
            const auto count = static_cast<std::int32_t>(
                std::min<std::size_t>(chunk.size(), static_cast<std::size_t>(to - position)));
            ReadOpenFile(position, count, chunk.data(), openPath_);
            put(chunk.data(), static_cast<std::size_t>(count));
            position += count;
        }
    };
    copyFromFile(0, windowStart_);
    put(data_.get(), static_cast<std::size_t>(windowSize_));
    copyFromFile(windowEnd_, fileSize_);
}

// The text goes to a new file beside the target, which takes the target's
// place only when it is whole: a failed save leaves the earlier file as it
// was, and a text larger than its window can be saved over the very file it
// is read from, whose open handle keeps the old bytes until the rename.
void Tamr_Buffer::SaveText(const std::string& fileName) {
    ReplacingFile out(fileName, "unable to open " + fileName);
    if (file_ != nullptr && fileSize_ > windowSize_) {
        WriteWholeText(out.File(), fileName);
    } else if (windowSize_ > 0 &&
               std::fwrite(data_.get(), 1, static_cast<std::size_t>(windowSize_), out.File()) !=
                   static_cast<std::size_t>(windowSize_)) {
        throw Failure("write attempt failed in " + fileName);
    }
    // Buffered bytes that cannot reach the disk fail only when closing.
    try {
        out.Commit();
    } catch (const Failure&) {
        throw Failure(fileName);
    }
}

void Tamr_Buffer::AddPathSuffix(std::string_view suffix) {
    for (std::size_t i = attachedPath_.size(); i-- > 1;) {
        if (attachedPath_[i] == '.') {
            attachedPath_.insert(i, suffix);
            return;
        }
    }
}

void Tamr_Buffer::AppendPiece(std::string_view piece) { pieces_.emplace_back(piece); }

void Tamr_Buffer::JoinPieces() {
    std::size_t total = 0;
    for (const std::string& piece : pieces_) total += piece.size();
    auto buffer = std::make_unique_for_overwrite<char[]>(total + 1);
    char* at = buffer.get();
    for (const std::string& piece : pieces_) at = std::copy(piece.begin(), piece.end(), at);
    *at = '\0';
    pieces_.clear();
    data_ = std::move(buffer);
    windowStart_ = 0;
    windowSize_ = fileSize_ = windowEnd_ = static_cast<std::int32_t>(total + 1);
}

void Tamr_Buffer::SetData(std::unique_ptr<char[]> buffer, std::int32_t size) {
    clear();
    data_ = std::move(buffer);
    windowStart_ = 0;
    windowSize_ = fileSize_ = windowEnd_ = size;
}

void Tamr_Buffer::LoadFromWordSet(const WordSet& set) {
    // The listing is made before the text is cleared: the selection may be
    // one of this text's own.
    std::string listing;
    for (const auto& entry : set.entries) {
        for (const std::string& cell : WordSet::EntryRow(entry).Cells) listing += cell + ' ';
        listing += '\n';
    }
    auto buffer = std::make_unique_for_overwrite<char[]>(listing.size() + 1);
    std::copy(listing.begin(), listing.end(), buffer.get());
    buffer[listing.size()] = '\0';
    SetData(std::move(buffer), static_cast<std::int32_t>(listing.size()));
}

void Tamr_Buffer::RecodeLaterWindows(const ByteMap& map) {
    if (!recoded_) {
        fileMap_ = map;
    } else {
        for (unsigned char& byte : fileMap_) byte = map[byte];
    }
    recoded_ = false;
    for (std::size_t byte = 0; byte < fileMap_.size(); ++byte)
        if (fileMap_[byte] != byte) recoded_ = true;
}

HxGrid_Info Tamr_Buffer::FileListRow(Tamr_CodePager& codePager, ProgressController* reporter) {
    std::string codePage;
    try {
        codePage = CodePageName(codePager.DetectCodepage(*this, reporter));
    } catch (const Failure&) {
        // An empty text has no code page; its row still shows.
    }
    return {{attachedPath_, std::to_string(fileSize_),
             (format == 1 ? "текстовой " : "неизвестный ") + codePage,
             attachedPath_.empty() ? "выгружен" : "загружен"}};
}

std::int32_t Tamr_Buffer::MemorySize() const {
    std::size_t size =
        algorithmName.size() + static_cast<std::size_t>(fileSize_) + attachedPath_.size() + 40;
    for (const std::string& piece : pieces_) size += piece.size();
    return static_cast<std::int32_t>(
        std::min<std::size_t>(size, std::numeric_limits<std::int32_t>::max()));
}

void Tamr_Buffer::PrintFullState(std::vector<std::string>& lines) const {
    lines.push_back("объект текста, имя - " + attachedPath_);
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("приписанный файл-" + attachedPath_);
    lines.push_back("алгоритм получения: " + algorithmName);
    lines.push_back("время конвертирования: " + std::to_string(conversionTime) + " миллисекунд");
    lines.push_back("предсказанное время конвертирования: " + std::to_string(predictedTime) +
                    " миллисекунд");
    lines.push_back("степень полинома сложности: " + General(complexityDegree));
    lines.push_back("коэффициент полинома сложности: " + General(complexityCoefficient));
}
