#include "recogniser/wav.h"

#include <array>
#include <cstring>
#include <vector>

#include "console/failure.h"
#include "console/files.h"
#include "speech/wave_format_tags.h"

namespace {

const char* const kUnknownFormat = "Неизвестный формат";

std::uint32_t Le32(const unsigned char* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}
std::uint16_t Le16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Reads exactly `size` header bytes; a header cut short by the end of the
// file is a format the reader does not know.
void ReadHeader(std::FILE* file, unsigned char* bytes, std::size_t size) {
    if (std::fread(bytes, 1, size, file) == size) return;
    if (std::ferror(file)) throw Failure(kReadFailed);
    throw Failure(kUnknownFormat);
}

void PutLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

std::string ReadWavSamples(const std::string& path,
                           const std::function<void(const std::int16_t*, std::size_t)>& consume) {
    std::uint64_t fileSize = 0;
    const FileHandle handle = OpenForReading(path, kReadFailed, &fileSize);
    std::FILE* file = handle.get();

    std::array<unsigned char, 8> head{};
    if (std::fseek(file, 8, SEEK_SET) != 0) throw Failure(kReadFailed);
    ReadHeader(file, head.data(), 8);
    if (std::memcmp(head.data(), "WAVEfmt ", 8) != 0) throw Failure(kUnknownFormat);

    ReadHeader(file, head.data(), 4);
    const std::uint32_t formatSize = Le32(head.data());
    if (formatSize < 16) throw Failure(kUnknownFormat);
    if (formatSize > 200) throw Failure("Не хватает памяти");
    std::array<unsigned char, 200> format{};
    ReadHeader(file, format.data(), formatSize);

    ReadHeader(file, head.data(), 8);
    if (std::memcmp(head.data(), "fact", 4) == 0) {
        if (std::fseek(file, Le32(head.data() + 4), SEEK_CUR) != 0) throw Failure(kReadFailed);
        ReadHeader(file, head.data(), 8);
    }
    if (std::memcmp(head.data(), "data", 4) != 0) throw Failure(kUnknownFormat);
    const std::uint32_t promised = Le32(head.data() + 4);
    const long payloadOffset = std::ftell(file);
    if (payloadOffset < 0) throw Failure(kReadFailed);

    // The format must be one this program can describe, and then one-channel
    // 16-bit PCM: other depths would be read as garbage two bytes at a time.
    const std::uint16_t tag = Le16(format.data());
    if (FormatTagName(tag).empty()) throw Failure("ошибка получения сведений о формате");
    if (tag != 1 || Le16(format.data() + 2) != 1 || Le16(format.data() + 14) != 16)
        throw Failure("параметры формата не соответствует принятым ");
    // Every length and band of the front end is counted in samples of
    // 22050 Hz: a recording at another rate would be heard wrongly.
    if (const std::uint32_t rate = Le32(format.data() + 4); rate != kSampleRate)
        throw Failure("частота дискретизации записи " + std::to_string(rate) +
                      " Гц не подходит: распознаватель слушает записи " +
                      std::to_string(kSampleRate) + " Гц");

    const std::uint64_t held = fileSize > static_cast<std::uint64_t>(payloadOffset)
                                   ? fileSize - static_cast<std::uint64_t>(payloadOffset)
                                   : 0;
    std::uint64_t left = held / 2;
    std::vector<unsigned char> bytes(8192);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    while (left > 0) {
        const std::size_t count =
            left < samples.size() ? static_cast<std::size_t>(left) : samples.size();
        if (std::fread(bytes.data(), 2, count, file) != count) throw Failure(kReadFailed);
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = static_cast<std::int16_t>(Le16(bytes.data() + 2 * i));
        consume(samples.data(), count);
        left -= count;
    }
    return ShortDataNote(promised, held);
}

void WriteWav(const std::string& path, const std::int16_t* samples, std::size_t count,
              std::int32_t rate) {
    const auto payload = static_cast<std::uint32_t>(count * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + payload);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutLe(out, payload + 36, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(rate), 4);
    PutLe(out, static_cast<std::uint32_t>(rate) * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, payload, 4);
    for (std::size_t i = 0; i < count; ++i) PutLe(out, static_cast<std::uint16_t>(samples[i]), 2);

    ReplacingFile file(path, kWriteFailed);
    // The commit finds a write that failed and says why.
    std::fwrite(out.data(), 1, out.size(), file.File());
    file.Commit();
}
