// Dumps of samples, feature vectors and spectra to plain files for other
// tools, and the two readers that bring samples back into a speech file.

#include <cctype>
#include <cstdio>
#include <string>

#include "console/failure.h"
#include "console/files.h"
#include "console/list_file.h"
#include "console/serializer.h"
#include "speech/pcm_samples.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"

namespace {

constexpr const char* kBadSourceBits = "Binarizing: исходное амплитудное разрешение не годится";
constexpr const char* kBadRange = "Binarizing: неправильный стартовый отсчет или их количество";

// Refuses a range that does not lie inside the samples the raw bytes hold.
// Counted in 64 bits, so that start + count cannot wrap.
void CheckRange(const SpeechFile& file, std::int32_t start, std::int32_t count) {
    const std::int64_t held = std::int64_t{file.rawByteCount()} * 8 / file.tag.bitsPerSample;
    if (start < 0 || count <= 0 || std::int64_t{start} + count > held) throw Failure(kBadRange);
}

// The sample `index` of the raw bytes, `bytes` bytes wide, as a signed value.
std::int32_t RawSample(const SpeechFile& file, std::int64_t index, int bytes) {
    return PcmSample(file.rawBytes.data() + index * bytes, bytes);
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

std::string SpeechFile::BinarizeAsm(std::int32_t start, std::int32_t count) const {
    if (tag.bitsPerSample != 16) throw Failure(kBadSourceBits);
    CheckRange(*this, start, count);
    const std::string path = BesideRecording(tag.attachedFile + ".sb");
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 7 + 6);
    const std::int64_t end = std::int64_t{start} + count;
    for (std::int64_t i = start; i < end; ++i) {
        // A line of eight words starts at every multiple of 8 of the recording.
        text += i % 8 == 0 ? "\nword " : ",";
        AppendHexWord(static_cast<std::uint16_t>(RawSample(*this, i, 2)), text);
    }
    SaveByReplacing(
        path, [&text](Serializer& stream) { stream.WriteString(text); }, path);
    return path;
}

std::string SpeechFile::BinarizeBuffer(std::int32_t start, std::int32_t count,
                                       std::int32_t bits) const {
    if (bits < 0 || bits > tag.bitsPerSample)
        throw Failure("Binarizing: указанное разрешение по амплитуде недостижимо");
    // Without a width the number of samples held cannot be counted.
    if (tag.bitsPerSample <= 0) throw Failure(kBadSourceBits);
    CheckRange(*this, start, count);
    // Refused before any file is made.
    const int source = tag.bitsPerSample;
    if (source != 8 && source != 16 && source != 32) throw Failure(kBadSourceBits);
    const std::string path = BesideRecording(tag.attachedFile + ".sb");
    const int shift = source - bits;
    const std::int64_t end = std::int64_t{start} + count;
    SaveByReplacing(
        path,
        [&](Serializer& stream) {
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
        },
        path);
    return path;
}

void SpeechFile::DebinarizeBuffer(const std::string& path, std::int32_t rate, std::int32_t bits,
                                  std::int32_t count) {
    if (rate < 0) throw Failure("Binarizing: неверная частота для этого файла");
    if (bits != 8 && bits != 16 && bits != 32)
        throw Failure("Binarizing: неверное разрешение по амплитуде");
    Serializer stream(path, false);
    SpeechFile fresh = Cleared();
    fresh.history = "загружен из " + path + " частота: " + std::to_string(rate) +
                    " бит на отсчет: " + std::to_string(bits);
    fresh.tag.attachedFile = path;
    fresh.tag.bitsPerSample = bits;
    fresh.tag.sampleRate = rate;
    // The samples are signed at every width, as the bare dump writes them.
    for (std::int32_t i = 0; i < count; ++i) {
        if (bits == 8) {
            std::uint8_t value = 0;
            stream.ReadByte(value);
            fresh.samples.push_back(static_cast<float>(static_cast<std::int8_t>(value)));
        } else if (bits == 16) {
            std::int16_t value = 0;
            stream.ReadShort(value);
            fresh.samples.push_back(static_cast<float>(value));
        } else {
            std::int32_t value = 0;
            stream.ReadInt(value);
            fresh.samples.push_back(static_cast<float>(value));
        }
    }
    fresh.formats.insert(kSampleVectorFormat);
    stream.Close();
    *this = std::move(fresh);
}

void SpeechFile::DebinarizeAsm(const std::string& path) {
    // Only read: an existing regular file, opened without waiting.
    const FileHandle file = OpenForReading(path, "Binarizing: не найден файл");
    SpeechFile fresh = Cleared();
    fresh.tag.attachedFile = path;
    fresh.tag.bitsPerSample = 16;
    fresh.tag.sampleRate = 22050;
    std::string token;
    for (int ch = std::getc(file.get());; ch = std::getc(file.get())) {
        if (ch != EOF && std::isspace(ch) == 0) {
            token += static_cast<char>(ch);
            continue;
        }
        if (!token.empty()) fresh.samples.push_back(TokenSample(token));
        token.clear();
        if (ch == EOF) break;
    }
    // A read error ends the text early; the samples would be incomplete.
    if (std::ferror(file.get()) != 0) throw Failure("Binarizing: ошибка чтения файла " + path);
    fresh.formats.insert(kSampleVectorFormat);
    *this = std::move(fresh);
}

void Feature::Binarize(const FrameTable& matrix, const std::string& fileName, std::int32_t stepMs) {
    SaveByReplacing(
        fileName,
        [&](Serializer& stream) {
            stream.WriteInt(stepMs);
            stream.WriteFrameTable(matrix);
        },
        fileName);
}

void Spectrum::DumpText(const std::string& fileName) const {
    if (amplitudeFrames.empty()) throw Failure("Spectrum: нет амплитудного спектра");
    const std::span<const float> frame = amplitudeFrames.front();
    std::string text;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        char element[96];
        std::snprintf(element, sizeof element, "[%d %f]", static_cast<int>(i),
                      static_cast<double>(frame[i]));
        text += element;
        // Text mode of the listing's readers: lines end in CR LF.
        if (i % 4 == 3 || i + 1 == frame.size()) text += "\r\n";
    }
    ReplacingFile out(fileName, "Spectrum: не удалось записать файл " + fileName);
    std::fwrite(text.data(), 1, text.size(), out.File());
    out.Commit();
}
