// Dumps of samples, feature vectors and spectra to plain files for other
// tools, and the two readers that bring samples back into a speech file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "console/failure.h"
#include "console/serializer.h"
#include "platform/cp1251.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"

namespace {

constexpr const char* kBadSourceBits = "Binarizing: исходное амплитудное разрешение не годится";
constexpr const char* kBadRange = "Binarizing: неправильный стартовый отсчет или их количество";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Refuses a range that does not lie inside the samples the raw bytes hold.
// Counted in 64 bits, so that start + count cannot wrap.
void CheckRange(const SpeechFile& file, std::int32_t start, std::int32_t count) {
    const std::int64_t held = std::int64_t{file.rawByteCount()} * 8 / file.tag.bitsPerSample;
    if (start < 0 || count <= 0 || std::int64_t{start} + count > held) throw Failure(kBadRange);
}

// The signed sample `index` of the raw bytes, `bytes` bytes wide, little-endian.
std::int32_t RawSample(const SpeechFile& file, std::int64_t index, int bytes) {
    const std::uint8_t* at = file.rawBytes.data() + index * bytes;
    switch (bytes) {
        case 1:
            return static_cast<std::int8_t>(at[0]);
        case 2:
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
        default:
            return static_cast<std::int32_t>(std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 |
                                             std::uint32_t{at[2]} << 16 |
                                             std::uint32_t{at[3]} << 24);
    }
}

// The 16-bit sample of one token of a hexadecimal text, read from its last
// character back: "," is skipped, "x" ends the number, every other character
// must be a digit 0-9 or A-F.
float TokenSample(const std::string& token) {
    std::uint32_t value = 0;
    bool tooLarge = false;
    std::size_t digit = 0;  // position among the digits, from the last
    for (auto it = token.rbegin(); it != token.rend(); ++it) {
        const char ch = *it;
        if (ch == ',') continue;
        if (ch == 'x') break;
        std::uint32_t digitValue = 0;
        if (ch >= '0' && ch <= '9') {
            digitValue = static_cast<std::uint32_t>(ch - '0');
        } else if (ch >= 'A' && ch <= 'F') {
            digitValue = static_cast<std::uint32_t>(ch - 'A' + 10);
        } else {
            throw Failure("Binarizing: непредсказуемые символы ");
        }
        // Leading zeros may be any in number; a significant fifth digit is too much.
        if (digitValue != 0) {
            if (digit >= 4)
                tooLarge = true;
            else
                value += digitValue << (4 * digit);
        }
        ++digit;
    }
    // The token comes from the file: only its beginning goes into the text.
    if (tooLarge)
        throw Failure("Binarizing: значение не умещается в 16 бит: " +
                      (token.size() > 16 ? token.substr(0, 16) + "..." : token));
    return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
}

}  // namespace

void SpeechFile::AppendHexWord(std::uint16_t value, std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text += "0x";
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
}

void SpeechFile::BinarizeAsm(std::int32_t start, std::int32_t count) const {
    if (tag.bitsPerSample != 16) throw Failure(kBadSourceBits);
    CheckRange(*this, start, count);
    Serializer stream(tag.attachedFile + ".sb", true);
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 7 + 6);
    const std::int64_t end = std::int64_t{start} + count;
    for (std::int64_t i = start; i < end; ++i) {
        // A line of eight words starts at every multiple of 8 of the recording.
        text += i % 8 == 0 ? "\nword " : ",";
        AppendHexWord(static_cast<std::uint16_t>(RawSample(*this, i, 2)), text);
    }
    stream.WriteString(text);
    stream.Close();
}

void SpeechFile::BinarizeBuffer(std::int32_t start, std::int32_t count, std::int32_t bits) const {
    if (bits < 0 || bits > tag.bitsPerSample)
        throw Failure("Binarizing: указанное разрешение по амплитуде недостижимо");
    // Without a width the number of samples held cannot be counted.
    if (tag.bitsPerSample <= 0) throw Failure(kBadSourceBits);
    CheckRange(*this, start, count);
    Serializer stream(tag.attachedFile + ".sb", true);
    const int source = tag.bitsPerSample;
    if (source != 8 && source != 16 && source != 32) throw Failure(kBadSourceBits);
    const int shift = source - bits;
    const std::int64_t end = std::int64_t{start} + count;
    for (std::int64_t i = start; i < end; ++i) {
        // Shifted in 64 bits: a 32-bit sample may be shifted by all of its 32.
        const std::int64_t value = std::int64_t{RawSample(*this, i, source / 8)} >> shift;
        const bool oneByte =
            source == 8 || (source == 16 && bits == 8) || (source == 32 && bits <= 8);
        if (oneByte)
            stream.WriteByte(static_cast<std::uint8_t>(value));
        else if (source == 16 || bits <= 16)
            stream.WriteShort(static_cast<std::int16_t>(value));
        else
            stream.WriteInt(static_cast<std::int32_t>(value));
    }
    stream.Close();
}

void SpeechFile::DebinarizeBuffer(const std::string& path, std::int32_t rate, std::int32_t bits,
                                  std::int32_t count) {
    if (rate < 0) throw Failure("Binarizing: неверная частота для этого файла");
    if (bits != 8 && bits != 16 && bits != 32)
        throw Failure("Binarizing: неверное разрешение по амплитуде");
    Serializer stream(path, false);
    Clear();
    history = "загружен из " + path + " частота: " + std::to_string(rate) +
              " бит на отсчет: " + std::to_string(bits);
    tag.attachedFile = path;
    tag.bitsPerSample = bits;
    tag.sampleRate = rate;
    // One sample at a time: a short file keeps what was read before its end.
    for (std::int32_t i = 0; i < count; ++i) {
        if (bits == 8) {
            std::uint8_t value = 0;
            stream.ReadByte(value);
            samples.push_back(static_cast<float>(static_cast<std::int8_t>(value)));
        } else if (bits == 16) {
            std::int16_t value = 0;
            stream.ReadShort(value);
            samples.push_back(static_cast<float>(value));
        } else {
            std::int32_t value = 0;
            stream.ReadInt(value);
            samples.push_back(static_cast<float>(value));
        }
    }
    formats.insert(kSampleVectorFormat);
    stream.Close();
}

void SpeechFile::DebinarizeAsm(const std::string& path) {
    // Opened for reading and writing, as an existing regular file only: a
    // pipe or a device would never end or never answer.
    const int descriptor =
        open(Cp1251ToUtf8(path).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) throw Failure("Binarizing: не найден файл");
    struct stat status {};
    std::FILE* opened = nullptr;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        opened = fdopen(descriptor, "r+");
    if (opened == nullptr) {
        close(descriptor);
        throw Failure("Binarizing: не найден файл");
    }
    const FileHandle file(opened);
    Clear();
    tag.attachedFile = path;
    tag.bitsPerSample = 16;
    tag.sampleRate = 22050;
    std::string token;
    for (int ch = std::getc(file.get());; ch = std::getc(file.get())) {
        if (ch != EOF && std::isspace(ch) == 0) {
            token += static_cast<char>(ch);
            continue;
        }
        if (!token.empty()) samples.push_back(TokenSample(token));
        token.clear();
        if (ch == EOF) break;
    }
    // A read error ends the text early; the samples are then incomplete.
    if (std::ferror(file.get()) != 0) throw Failure("Binarizing: ошибка чтения файла " + path);
    formats.insert(kSampleVectorFormat);
}

void Feature::Binarize(const FloatTable& matrix, const std::string& fileName, std::int32_t stepMs) {
    Serializer stream(fileName, true);
    stream.WriteInt(stepMs);
    stream.WriteFloatTable(matrix);
    stream.Close();
}

void Spectrum::DumpText(const std::string& fileName) const {
    if (amplitudeFrames.empty()) throw Failure("Spectrum: нет амплитудного спектра");
    const std::string failure = "Spectrum: не удалось записать файл " + fileName;
    FileHandle file(std::fopen(Cp1251ToUtf8(fileName).c_str(), "wbe"));
    if (!file) throw Failure(failure);
    const std::vector<float>& frame = amplitudeFrames.front();
    std::string text;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        char element[96];
        std::snprintf(element, sizeof element, "[%d %f]", static_cast<int>(i),
                      static_cast<double>(frame[i]));
        text += element;
        // Text mode of the listing's readers: lines end in CR LF.
        if (i % 4 == 3 || i + 1 == frame.size()) text += "\r\n";
    }
    std::FILE* out = file.release();
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) throw Failure(failure);
}
