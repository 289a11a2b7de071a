#include "images/pixel_converter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/failure.h"
#include "console/workspace.h"
#include "images/dib_rows.h"
#include "spectral/vector_clones.h"

namespace {

constexpr const char* kUnsupported = "неподдерживаемая конверсия";

// A 5-bit colour field as 8 bits: its top bits repeated below it, so that
// 0 stays 0 and 31 becomes 255.
std::uint8_t Widen5(unsigned value) { return static_cast<std::uint8_t>(value << 3 | value >> 2); }

// The blue, green, red bytes of `width` pixels of 24 bits as red, green,
// blue; a loop the compiler turns into byte shuffles.
TAMR_VECTOR_CLONES void FromBgr(const std::uint8_t* __restrict row, std::size_t width,
                                std::uint8_t* __restrict out) {
    for (std::size_t x = 0; x < width; ++x) {
        out[3 * x] = row[3 * x + 2];
        out[3 * x + 1] = row[3 * x + 1];
        out[3 * x + 2] = row[3 * x];
    }
}

// The same of pixels of 32 bits, whose fourth byte is unused.
TAMR_VECTOR_CLONES void FromBgrx(const std::uint8_t* __restrict row, std::size_t width,
                                 std::uint8_t* __restrict out) {
    for (std::size_t x = 0; x < width; ++x) {
        out[3 * x] = row[4 * x + 2];
        out[3 * x + 1] = row[4 * x + 1];
        out[3 * x + 2] = row[4 * x];
    }
}

// Writes the `width` pixels of one stored row to `out`; the pixels of 24 and
// 32 bits as the bytes of triples.
void DecodeRow(const Image& image, const std::uint8_t* row, Image::RGB* out) {
    const std::int32_t width = image.width;
    switch (image.bitsPerPixel) {
        case 1:
        case 4:
        case 8:
            ForEachPaletteIndex(row, width, image.bitsPerPixel, [&](unsigned index) {
                if (index >= image.palette.size()) throw Failure(kIndexBeyondPalette);
                *out++ = image.palette[index];
            });
            break;
        case 16:
            for (std::int32_t x = 0; x < width; ++x) {
                const unsigned word = row[2 * x] | row[2 * x + 1] << 8;
                out[x] = {Widen5(word >> 10 & 31u), Widen5(word >> 5 & 31u), Widen5(word & 31u)};
            }
            break;
        case 24:
            FromBgr(row, static_cast<std::size_t>(width), reinterpret_cast<std::uint8_t*>(out));
            break;
        case 32:
            FromBgrx(row, static_cast<std::size_t>(width), reinterpret_cast<std::uint8_t*>(out));
            break;
        default:
            throw Failure(kUnsupported);
    }
}

// Reports the progress of a stage over `total` items as a loop that reports
// at each item would, without visiting every item.
void ReportStage(AProgress& progress, std::int64_t total, ProgressController* controller) {
    for (std::int64_t i = 0; i < total;) {
        ReportProgress(progress, i, controller);
        const auto next = static_cast<std::int64_t>(std::ceil(progress.Current + progress.Step));
        i = std::max(i + 1, next);
    }
}

}  // namespace

void PixelConverter::Convert(Image& image, std::int32_t source, std::int32_t target,
                             ProgressController* controller) {
    if (!image.loaded) throw Failure("картинка не загружена");
    if (!image.formats.contains(source))
        throw Failure("нет источника: конверсия не может быть сделана");
    if (image.formats.contains(target)) return;

    progress.Begin();
    progress.AddStage("конвертирование в промежуточный формат", "пиксел");
    progress.AddStage("конвертирование в целевой формат", "пиксел");
    image.computeMs = 0;
    image.predictedMs = 0;

    Image::Pixels pixels;
    ToIntermediate(image, pixels, source, controller);
    progress.Stage = 1;
    FromIntermediate(image, pixels, target, controller);
    FinishRun(progress, image, controller);
    image.formats.insert(target);
}

void PixelConverter::ToIntermediate(const Image& image, Image::Pixels& pixels, std::int32_t source,
                                    ProgressController* controller) {
    pixels.clear();
    if (source == kDibFormat) {
        if (image.dib.empty())
            throw Failure("PixelConverter: картинка не содержит загруженного изображения");
        const auto total = static_cast<std::int32_t>(image.dib.size());
        progress.StartCount(total);
        const auto rowBytes =
            static_cast<std::int64_t>(RowBytes(static_cast<std::uint64_t>(image.width),
                                               static_cast<std::uint64_t>(image.bitsPerPixel)));
        // A loaded image holds whole rows; a short last row is not decoded.
        const auto width = static_cast<std::size_t>(image.width);
        pixels.resize(width * static_cast<std::size_t>(total / rowBytes));
        Image::RGB* out = pixels.data();
        for (std::int64_t offset = 0; offset + rowBytes <= total; offset += rowBytes) {
            ReportProgress(progress, offset, controller);
            DecodeRow(image, image.dib.data() + offset, out);
            out += width;
        }
    } else if (source == kPixelFormat) {
        if (image.pixels.empty())
            throw Failure(
                "PixelConverter: в этом рисунке забыли сделать пикселы в формате вектора");
        progress.StartCount(static_cast<std::int32_t>(image.pixels.size()));
        ReportStage(progress, static_cast<std::int64_t>(image.pixels.size()), controller);
        pixels = image.pixels;
    } else {
        throw Failure(kUnsupported);
    }
}

void PixelConverter::FromIntermediate(Image& image, Image::Pixels& pixels, std::int32_t target,
                                      ProgressController* controller) {
    if (target != kPixelFormat) throw Failure(kUnsupported);
    progress.StartCount(static_cast<std::int32_t>(pixels.size()));
    ReportStage(progress, static_cast<std::int64_t>(pixels.size()), controller);
    image.pixels = std::move(pixels);
}

void PixelConverter::ConvertList(Workspace& workspace, const ImageList& list,
                                 std::int32_t listIndex, std::int32_t source, std::int32_t target) {
    std::string tail = " ";
    tail += std::to_string(source) + " " + std::to_string(target);
    const std::size_t count = list.images.size();
    std::int32_t converted = 0;
    for (std::size_t i = 0; i < count && !workspace.console.StopRequested(); ++i)
        if (BatchItemDone(workspace,
                          IssueCommand(workspace, ">convert image " + std::to_string(listIndex) +
                                                      " " + std::to_string(i) + tail)))
            ++converted;
    workspace.commConsole->Print("конвертирован формат пикселей у " + std::to_string(converted) +
                                 " изображений");
}
