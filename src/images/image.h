#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/bulk_memory.h"

class Serializer;

// The pixel format codes of an image.
inline constexpr std::int32_t kDibFormat = 1;    // the pixel rows as the BMP file stores them
inline constexpr std::int32_t kPixelFormat = 2;  // one RGB triple per pixel

// The longest side of a picture that loads; larger values in a file are damage.
inline constexpr std::int32_t kMaxImageSide = 65535;

// One coefficient per colour component of a transformed picture.
struct TRANSFORM_RGB {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

// One level of a decomposed picture: four vectors of width x height values.
struct Subbands {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<TRANSFORM_RGB> bands[4];
};

// A stored transform of an image. Nothing computes one: it arrives with an
// image-list file and is written back unchanged.
class ImageTransform {
  public:
    // Empties everything but the name.
    void Reset();
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    // Resets the transform, then reads a record that Write wrote.
    void Read(Serializer& stream);

    std::string name;
    std::int32_t computeMs = 0;
    std::int32_t predictedMs = 0;
    float complexityDegree = 0.0f;
    float complexityCoefficient = 0.0f;
    bool loaded = false;
    std::string description;
    std::int32_t level = 0;
    std::vector<Subbands> subbands;
};

// A picture loaded from a BMP file, held as the file's pixel rows (format 1),
// as RGB triples (format 2) or both.
class Image {
  public:
    // Trivial, so that a sized pixel buffer is not zeroed; RGB{} is black.
    struct RGB {
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
        bool operator==(const RGB&) const = default;
    };
    // In bulk memory: a picture's buffers are written whole right after they
    // are sized, and are not zeroed first.
    using Pixels = BulkVector<RGB>;
    using Bytes = BulkVector<std::uint8_t>;

    // Drops the pixel data, palette, formats and transforms; the name, the
    // attached file, the size and the costs stay.
    void Clear();
    // Replaces `lines` with the image's state lines.
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    // Clears the image, then reads a record that Write wrote; the image is
    // not loaded afterwards.
    void Read(Serializer& stream);

    std::string name;
    std::int32_t computeMs = 0;
    std::int32_t predictedMs = 0;
    std::string attachedFile;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float complexityDegree = 0.0f;
    float complexityCoefficient = 0.0f;
    std::int32_t bitsPerPixel = 0;
    std::vector<RGB> palette;
    // The pixel rows as the file stores them: bottom row first, each padded
    // to a multiple of 4 bytes.
    Bytes dib;
    bool loaded = false;
    // Row by row, bottom row first.
    Pixels pixels;
    std::set<std::int32_t> formats;
    std::vector<std::unique_ptr<ImageTransform>> transforms;
};

// Bytes of one stored pixel row: the row's bits rounded up to whole bytes,
// then to a multiple of 4.
std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bitsPerPixel);

// A named list of images, addressed by 0-based position.
class ImageList {
  public:
    void Clear() { images.clear(); }
    // Appends the list's state lines.
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    // Appends the list's grid cells: name, number of images, memory.
    void GridRow(std::vector<std::string>& cells) const;
    void Write(Serializer& stream) const;
    // Clears the list, then reads a list that Write wrote.
    void Read(Serializer& stream);

    std::vector<std::unique_ptr<Image>> images;
    std::string name;
};
