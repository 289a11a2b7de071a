// WAV files: the format test, the reader and the writer of the speech-file
// loader.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>

#include "console/failure.h"
#include "console/files.h"
#include "console/frame_table.h"
#include "speech/pcm_samples.h"
#include "speech/speech_file.h"
#include "speech/speech_file_loader.h"
#include "speech/wave_format_tags.h"

namespace {

constexpr const char* kReadFailed = "операция чтения провалилась";
constexpr const char* kUnknownFormat = "Неизвестный формат";
constexpr const char* kWriteFailed = "операция записи провалилась";

constexpr std::uint32_t kMinFormatBlock = 16;
constexpr std::uint32_t kMaxFormatBlock = 200;

std::uint16_t Load16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}

std::uint32_t Load32(const std::uint8_t* in) {
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
           std::uint32_t{in[3]} << 24;
}

// A WAV file opened for reading, closed on every path. Only a regular file
// is opened, and without waiting: a named pipe or a device is refused. A
// file that cannot be opened is named after the failure, then why.
class InputFile {
  public:
    explicit InputFile(const std::string& path)
        : file_(OpenForReading(path, kReadFailed + ("\n" + path), &size_)) {}

    std::uint64_t Size() const { return size_; }
    std::uint64_t Position() const { return position_; }

    void Seek(std::uint64_t position) {
        if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
            fseeko(file_.get(), static_cast<off_t>(position), SEEK_SET) != 0)
            throw Failure(kReadFailed);
        position_ = position;
    }

    // Reads exactly `count` bytes. A file cut off inside its headers is no
    // WAV file; a failing device is a read error.
    void Read(void* to, std::size_t count) {
        const std::size_t got = std::fread(to, 1, count, file_.get());
        position_ += got;
        if (got == count) return;
        throw Failure(std::ferror(file_.get()) ? kReadFailed : kUnknownFormat);
    }

  private:
    std::uint64_t size_ = 0;
    FileHandle file_;
    std::uint64_t position_ = 0;
};

// The header fields the reader uses, from the format block.
struct FormatBlock {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint16_t bitsPerSample = 0;
};

struct WavLayout {
    FormatBlock format;
    std::uint64_t dataStart = 0;   // just after the data chunk's header
    std::uint64_t statedSize = 0;  // the data chunk's size in its header
    std::uint64_t dataSize = 0;    // the stated size, cut to what the file holds
};

// Walks the RIFF header, the format chunk and the chunks after it up to the
// data chunk; chunks other than the data chunk are skipped with their pad
// byte.
WavLayout Walk(InputFile& in) {
    std::uint8_t riff[16];
    in.Read(riff, sizeof riff);
    if (std::memcmp(riff + 8, "WAVEfmt ", 8) != 0) throw Failure(kUnknownFormat);
    std::uint8_t sizeBytes[4];
    in.Read(sizeBytes, sizeof sizeBytes);
    const std::uint32_t formatSize = Load32(sizeBytes);
    if (formatSize < kMinFormatBlock) throw Failure(kUnknownFormat);
    if (formatSize > kMaxFormatBlock) throw Failure("Не хватает памяти");
    std::array<std::uint8_t, kMaxFormatBlock> block{};
    in.Read(block.data(), formatSize);
    std::uint64_t next = in.Position() + (formatSize & 1u);

    WavLayout layout;
    layout.format = {Load16(&block[0]), Load16(&block[2]), Load32(&block[4]), Load16(&block[14])};
    for (;;) {
        if (next > in.Size()) throw Failure(kUnknownFormat);
        in.Seek(next);
        std::uint8_t header[8];
        in.Read(header, sizeof header);
        const std::uint64_t size = Load32(header + 4);
        if (std::memcmp(header, "data", 4) == 0) {
            layout.dataStart = in.Position();
            layout.statedSize = size;
            layout.dataSize = std::min(size, in.Size() - layout.dataStart);
            return layout;
        }
        next = in.Position() + size + (size & 1u);
    }
}

// The system's own codec registry stood in by the tag table: a format is
// described when its tag is known and its block names a channel and a rate.
void CheckDescribed(const FormatBlock& format) {
    if (FormatTagName(format.formatTag).empty())
        throw Failure("ошибка получения сведений о формате");
    if (format.channels == 0 || format.samplesPerSec == 0)
        throw Failure("ошибка получения сведений о формате");
}

void Store16(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void Store32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Samples as PCM of `bits` (8, 16, 24 or 32) bits: truncated toward zero and
// held to the width's range.
std::vector<std::uint8_t> EncodePcm(std::span<const float> samples, std::int32_t bits) {
    const std::int32_t width = bits / 8;
    std::vector<std::uint8_t> bytes(samples.size() * static_cast<std::size_t>(width));
    for (std::size_t i = 0; i < samples.size(); ++i)
        StorePcmSample(ClippedPcmValue(samples[i], width), width,
                       bytes.data() + i * static_cast<std::size_t>(width));
    return bytes;
}

bool IsPcmWidth(std::int32_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

std::string SpeechFileLoader::TestFormat(const std::string& path) const {
    InputFile in(path);
    if (in.Size() < 48) throw Failure(kUnknownFormat);
    Walk(in);
    return "WAV PCM";
}

std::string SpeechFileLoader::ReadWav(const std::string& path, SpeechFile& file) const {
    SpeechFile fresh = file.Cleared();
    InputFile in(path);
    const WavLayout layout = Walk(in);
    CheckDescribed(layout.format);
    if (layout.format.channels != 1 || layout.format.bitsPerSample == 0 ||
        layout.format.formatTag != 1)
        throw Failure("параметры формата не соответствует принятым ");
    fresh.tag.bitsPerSample = layout.format.bitsPerSample;
    fresh.tag.sampleRate = static_cast<std::int32_t>(std::min<std::uint32_t>(
        layout.format.samplesPerSec, std::numeric_limits<std::int32_t>::max()));
    fresh.tag.attachedFile = path;
    fresh.history = "загружен из PCM WAV файла\n";
    // The data size is cut to the file's length above, so this never
    // allocates more than the file holds; the count must fit the stream's
    // int32 as well.
    if (layout.dataSize > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw Failure("Не хватает памяти");
    const auto size = static_cast<std::size_t>(layout.dataSize);
    ReserveOnHugePages(fresh.rawBytes, size);
    in.Seek(layout.dataStart);
    // Bulk memory is sized without zeros: the bytes are written once, by the read.
    fresh.rawBytes.resize(size);
    in.Read(fresh.rawBytes.data(), size);
    fresh.loaded = true;
    fresh.formats.insert(kPcmBytesFormat);
    file = std::move(fresh);
    return ShortDataNote(layout.statedSize, layout.dataSize);
}

void SpeechFileLoader::SaveWav(const std::string& path, const SpeechFile& file) const {
    std::int32_t bits = file.tag.bitsPerSample;
    std::vector<std::uint8_t> encoded;
    std::span<const std::uint8_t> data = file.rawBytes;
    if (file.rawBytes.empty() && !file.samples.empty()) {
        if (!IsPcmWidth(bits)) bits = 16;
        encoded = EncodePcm(file.samples, bits);
        data = encoded;
    }
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 37))
        throw Failure(kWriteFailed);
    const auto n = static_cast<std::uint32_t>(data.size());
    // A chunk of odd size is followed by a pad byte, which the RIFF size counts.
    const bool pad = n % 2 == 1;
    const std::int32_t rate = file.tag.sampleRate;

    std::uint8_t header[44];
    std::memcpy(header, "RIFF", 4);
    Store32(header + 4, n + 36 + (pad ? 1 : 0));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Store32(header + 16, 16);
    Store16(header + 20, 1);
    Store16(header + 22, 1);
    Store32(header + 24, static_cast<std::uint32_t>(rate));
    Store32(header + 28, static_cast<std::uint32_t>(static_cast<std::int64_t>(bits) * rate / 8));
    Store16(header + 32, static_cast<std::uint32_t>(bits / 8));
    Store16(header + 34, static_cast<std::uint32_t>(bits));
    std::memcpy(header + 36, "data", 4);
    Store32(header + 40, n);

    ReplacingFile out(path, kWriteFailed);
    std::fwrite(header, 1, sizeof header, out.File());
    if (n > 0) std::fwrite(data.data(), 1, n, out.File());
    if (pad) std::fputc(0, out.File());
    out.Commit();
}

bool DecodePcm(std::span<const std::uint8_t> bytes, std::int32_t bitsPerSample,
               std::vector<std::int32_t>& values) {
    values.clear();
    if (!IsPcmWidth(bitsPerSample)) return false;
    const std::size_t width = static_cast<std::size_t>(bitsPerSample) / 8;
    values.reserve(bytes.size() / width);
    for (std::size_t i = 0; i + width <= bytes.size(); i += width)
        values.push_back(PcmSample(bytes.data() + i, bitsPerSample / 8));
    return true;
}
