#include "images/image.h"

#include <bit>
#include <cstring>
#include <limits>

#include "console/failure.h"
#include "console/name_tables.h"
#include "console/serializer.h"
#include "speech/number_text.h"
#include "speech/object_list_stream.h"

static_assert(sizeof(Image::RGB) == 3, "pixels are stored and read as blocks of triples");

namespace {

// The bits per pixel that a stored record's DIB bytes may be computed from
// (sides up to kMaxImageSide); more cannot come from a BMP file that loads.
constexpr std::int32_t kMaxBits = 32;

std::int64_t LengthOf(const std::string& text) { return static_cast<std::int64_t>(text.size()); }

// What a restore refuses in a record, and a save before writing it, with the
// same text.
[[noreturn]] void Refuse(const Serializer& stream, const std::string& reason) {
    throw RefusedValue(stream.FileName(), reason);
}

void RequireSides(const Serializer& stream, const Subbands& band) {
    if (band.width < 0 || band.height < 0)
        Refuse(stream, "размеры подполосы " + std::to_string(band.width) + " x " +
                           std::to_string(band.height) + " отрицательны");
}

void RequireKnownFormats(const Serializer& stream, const std::set<std::int32_t>& formats) {
    for (std::int32_t code : formats)
        if (code != kDibFormat && code != kPixelFormat)
            Refuse(stream, "формат пикселов " + std::to_string(code) + " неизвестен");
}

// Triples are stored as 3 bytes each: red, green, blue.
template <class Triples>
void WriteTriples(Serializer& stream, const Triples& triples) {
    stream.WriteSize(triples.size());
    stream.WriteBlock(triples.data(), triples.size() * sizeof(Image::RGB));
}

template <class Triples>
void ReadTriples(Serializer& stream, Triples& triples) {
    const std::size_t count = stream.ReadCount(sizeof(Image::RGB));
    std::vector<char> bytes;
    stream.ReadBlock(bytes, count * sizeof(Image::RGB));
    triples.resize(count);
    if (count > 0) std::memcpy(triples.data(), bytes.data(), bytes.size());
}

void ReadBand(Serializer& stream, std::vector<TRANSFORM_RGB>& band, std::uint64_t count) {
    std::vector<char> bytes;
    stream.ReadBlock(bytes, count * 12);  // checked against the file before allocation
    band.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        float* component[3] = {&band[i].red, &band[i].green, &band[i].blue};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto* in = reinterpret_cast<const unsigned char*>(bytes.data() + 12 * i + 4 * k);
            const std::uint32_t word = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 |
                                       std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
            *component[k] = std::bit_cast<float>(word);
        }
    }
}

// The sub-band vectors in their stored order: first, third, second, fourth.
constexpr std::size_t kBandOrder[4] = {0, 2, 1, 3};

// Whether the stored record holds the DIB bytes of an image of `dibBytes`
// bytes: it does exactly when the formats that follow them hold format 1,
// which, written in ascending order, is then the first code.
bool HoldsDibBytes(Serializer& stream, std::uint64_t dibBytes) {
    std::int32_t count = 0;
    std::int32_t first = 0;
    return dibBytes > 0 && stream.PeekInt(dibBytes, count) && count >= 1 &&
           stream.PeekInt(dibBytes + 4, first) && first == kDibFormat;
}

}  // namespace

std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// ---- ImageTransform

void ImageTransform::Reset() {
    loaded = false;
    computeMs = 0;
    predictedMs = 0;
    complexityDegree = 0.0f;
    complexityCoefficient = 0.0f;
    level = 0;
    description.clear();
    subbands.clear();
}

std::int32_t ImageTransform::MemorySize() const {
    std::int64_t bytes = LengthOf(name) + LengthOf(description) + 32;
    for (const Subbands& band : subbands) {
        bytes += 8;
        for (const auto& values : band.bands)
            bytes += 12 * static_cast<std::int64_t>(values.size());
    }
    return ClampedSize(bytes);
}

void ImageTransform::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteString(description);
    stream.WriteInt(computeMs);
    stream.WriteInt(predictedMs);
    stream.WriteFloat(complexityDegree);
    stream.WriteFloat(complexityCoefficient);
    stream.WriteInt(level);
    stream.WriteSize(subbands.size());
    for (const Subbands& band : subbands) {
        RequireSides(stream, band);
        stream.WriteInt(band.width);
        stream.WriteInt(band.height);
        for (std::size_t k : kBandOrder)
            for (const TRANSFORM_RGB& value : band.bands[k]) {
                stream.WriteFloat(value.red);
                stream.WriteFloat(value.green);
                stream.WriteFloat(value.blue);
            }
    }
}

void ImageTransform::Read(Serializer& stream) {
    Reset();
    stream.ReadString(name);
    stream.ReadString(description);
    stream.ReadInt(computeMs);
    stream.ReadInt(predictedMs);
    stream.ReadFloat(complexityDegree);
    stream.ReadFloat(complexityCoefficient);
    stream.ReadInt(level);
    const std::size_t count = stream.ReadCount(8);
    for (std::size_t i = 0; i < count; ++i) {
        Subbands band;
        stream.ReadInt(band.width);
        stream.ReadInt(band.height);
        RequireSides(stream, band);
        // At most 2^62 values: their byte count cannot overflow.
        const auto values =
            static_cast<std::uint64_t>(band.width) * static_cast<std::uint64_t>(band.height);
        for (std::size_t k : kBandOrder) ReadBand(stream, band.bands[k], values);
        subbands.push_back(std::move(band));
    }
}

// ---- Image

void Image::Clear() {
    dib = {};
    loaded = false;
    transforms.clear();
    pixels = {};
    formats.clear();
    palette.clear();
}

void Image::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект изображения - имя: " + name);
    lines.push_back(loaded ? "загружен" : "выгружен из памяти");
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("приписанный файл-" + attachedFile);
    lines.push_back("разрешение по горизонтали: " + std::to_string(width));
    lines.push_back("разрешение по вертикали: " + std::to_string(height));
    lines.push_back("бит в пикселе: " + std::to_string(bitsPerPixel));
    lines.push_back("такие типы буферов есть:");
    for (std::int32_t code : formats)
        lines.push_back(NameOfCode(EnumerationNames().pixelFormats, code, std::to_string(code)));
    lines.push_back("время конвертирования: " + std::to_string(computeMs) + " миллисекунд");
    lines.push_back("предсказанное время конвертирования: " + std::to_string(predictedMs) +
                    " миллисекунд");
    lines.push_back("степень полинома сложности: " + GeneralText(complexityDegree));
    lines.push_back("коэффициент полинома сложности: " + GeneralText(complexityCoefficient));
}

std::int32_t Image::MemorySize() const {
    std::int64_t bytes = LengthOf(name) + LengthOf(attachedFile) + 28 +
                         static_cast<std::int64_t>(dib.size()) +
                         3 * static_cast<std::int64_t>(palette.size() + pixels.size()) +
                         4 * static_cast<std::int64_t>(formats.size());
    for (const auto& transform : transforms) bytes += transform->MemorySize();
    return ClampedSize(bytes);
}

void Image::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteString(attachedFile);
    stream.WriteInt(width);
    stream.WriteInt(height);
    stream.WriteInt(bitsPerPixel);
    stream.WriteInt(computeMs);
    stream.WriteInt(predictedMs);
    stream.WriteFloat(complexityDegree);
    stream.WriteFloat(complexityCoefficient);
    WriteTriples(stream, palette);
    stream.WriteBlock(dib.data(), dib.size());
    RequireKnownFormats(stream, formats);
    stream.WriteIntSet(formats);
    WriteTriples(stream, pixels);
    WriteObjects(stream, transforms);
}

void Image::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    stream.ReadString(attachedFile);
    stream.ReadInt(width);
    stream.ReadInt(height);
    stream.ReadInt(bitsPerPixel);
    stream.ReadInt(computeMs);
    stream.ReadInt(predictedMs);
    stream.ReadFloat(complexityDegree);
    stream.ReadFloat(complexityCoefficient);
    ReadTriples(stream, palette);
    // No count is stored: the bytes of the stored size are there exactly
    // when the formats after them hold format 1.
    const bool sized = width >= 1 && width <= kMaxImageSide && height >= 1 &&
                       height <= kMaxImageSide && bitsPerPixel >= 1 && bitsPerPixel <= kMaxBits;
    const std::uint64_t dibBytes = sized ? static_cast<std::uint64_t>(height) *
                                               RowBytes(static_cast<std::uint64_t>(width),
                                                        static_cast<std::uint64_t>(bitsPerPixel))
                                         : 0;
    if (HoldsDibBytes(stream, dibBytes)) {
        std::vector<char> bytes;
        stream.ReadBlock(bytes, dibBytes);
        dib.assign(bytes.begin(), bytes.end());
    }
    stream.ReadIntSet(formats);
    RequireKnownFormats(stream, formats);
    ReadTriples(stream, pixels);
    ReadObjects(stream, transforms);
}

// ---- ImageList

void ImageList::Info(std::vector<std::string>& lines) const {
    lines.push_back("в списке находится " + std::to_string(images.size()) + " файлов изображений");
    for (std::size_t i = 0; i < images.size(); ++i)
        lines.push_back(std::to_string(i) + " " + images[i]->name + " " + images[i]->attachedFile);
}

std::int32_t ImageList::MemorySize() const {
    std::int64_t bytes = LengthOf(name);
    for (const auto& image : images) bytes += image->MemorySize();
    return ClampedSize(bytes);
}

void ImageList::GridRow(std::vector<std::string>& cells) const {
    cells.push_back(name);
    cells.push_back(std::to_string(images.size()));
    cells.push_back(std::to_string(MemorySize()));
}

void ImageList::Write(Serializer& stream) const {
    stream.WriteString(name);
    WriteObjects(stream, images);
}

void ImageList::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    ReadObjects(stream, images);
}
