#include "images/image_loader.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "console/failure.h"
#include "console/files.h"
#include "console/workspace.h"
#include "images/dib_rows.h"
#include "images/image.h"
#include "speech/speech_file_loader.h"

namespace {

constexpr const char* kReadFailed = "операция чтения провалилась";
constexpr const char* kBadSize = "некорректный размер файла";
constexpr std::int64_t kFileHeaderBytes = 14;
constexpr std::int64_t kHeadersBytes = 54;
constexpr std::uint32_t kMaxColours = 256;

// The fields of the information header that the loader uses.
struct BitmapHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::uint32_t coloursUsed = 0;
};

std::uint32_t Load32(const unsigned char* in) {
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
           std::uint32_t{in[3]} << 24;
}

std::uint16_t Load16(const unsigned char* in) {
    return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}

// Reads `size` bytes at `offset`; short reads are refused too.
void ReadAt(std::FILE* file, std::int64_t offset, void* bytes, std::size_t size) {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(bytes, 1, size, file) != size)
        throw Failure(kReadFailed);
}

// Opens the file and runs the format checks in their order; the first that
// fails throws its text.
BitmapHeader OpenBitmap(const std::string& path, FileHandle& file, std::uint64_t& fileSize) {
    if (path.size() < 4) throw Failure("короткое имя файла " + path);
    if (path.compare(path.size() - 4, 4, ".bmp") != 0)
        throw Failure("неверное расширение у файла " + path);
    // A file that cannot be opened is named after the failure, then why.
    file = OpenForReading(path, kReadFailed + ("\n" + path), &fileSize);
    if (fileSize < 56) throw Failure("Неизвестный формат");
    unsigned char bytes[40];
    ReadAt(file.get(), 0, bytes, 2);
    if (bytes[0] != 'B' || bytes[1] != 'M') throw Failure("неправильный формат BMP файла");
    ReadAt(file.get(), 2, bytes, 4);
    if (Load32(bytes) != fileSize) throw Failure("в файле неверно указан его размер");
    ReadAt(file.get(), kFileHeaderBytes, bytes, 4);
    if (Load32(bytes) != 40) throw Failure("тип заголовка из файла не поддерживается");
    ReadAt(file.get(), kFileHeaderBytes, bytes, 40);
    BitmapHeader header;
    header.width = static_cast<std::int32_t>(Load32(bytes + 4));
    header.height = static_cast<std::int32_t>(Load32(bytes + 8));
    header.bitsPerPixel = Load16(bytes + 14);
    header.coloursUsed = Load32(bytes + 32);
    if (header.width < 1 || header.height < 1)
        throw Failure("в заголовке неправильно указаны размеры рисунка");
    if (header.width > kMaxImageSide || header.height > kMaxImageSide)
        throw Failure("в заголовке неправильно указаны размеры рисунка\nширина " +
                      std::to_string(header.width) + " и высота " + std::to_string(header.height) +
                      " должны быть не больше " + std::to_string(kMaxImageSide));
    if (Load16(bytes + 12) != 1)
        throw Failure("в заголовке указано, что рисунок имеет более 1 плоскости");
    static constexpr std::int32_t kBits[] = {1, 4, 8, 16, 24, 32};
    if (std::find(std::begin(kBits), std::end(kBits), header.bitsPerPixel) == std::end(kBits))
        throw Failure("в заголовке неверно указано к-во бит на пиксель");
    if (Load32(bytes + 16) != 0)
        throw Failure("указанный в заголовке тип компрессии не поддерживается");
    return header;
}

// The palette colours of the file: the colours-used field when it is not 0,
// otherwise all that the bits per pixel can index.
std::uint32_t PaletteColours(const BitmapHeader& header) {
    if (header.coloursUsed != 0) {
        if (header.coloursUsed > kMaxColours)
            throw Failure(std::string(kBadSize) + "\nв заголовке указано " +
                          std::to_string(header.coloursUsed) + " цветов палитры, больше " +
                          std::to_string(kMaxColours));
        return header.coloursUsed;
    }
    return header.bitsPerPixel <= 8 ? 1u << header.bitsPerPixel : 0u;
}

// Refuses a row pixel whose palette index lies beyond the palette, naming
// the first one (rows counted from the bottom, as stored).
void CheckPaletteIndices(const Image& image, std::uint64_t rowBytes) {
    const std::size_t colours = image.palette.size();
    if (image.bitsPerPixel > 8 || colours >= (std::size_t{1} << image.bitsPerPixel)) return;
    for (std::int32_t y = 0; y < image.height; ++y) {
        std::int32_t x = 0;
        ForEachPaletteIndex(image.dib.data() + static_cast<std::uint64_t>(y) * rowBytes,
                            image.width, image.bitsPerPixel, [&](unsigned index) {
                                if (index >= colours)
                                    throw Failure(std::string(kIndexBeyondPalette) + "\nстрока " +
                                                  std::to_string(y) + ", пиксел " +
                                                  std::to_string(x) + ": индекс " +
                                                  std::to_string(index) + ", в палитре " +
                                                  std::to_string(colours) + " цветов");
                                ++x;
                            });
    }
}

void ReadInto(const std::string& path, Image& image, std::FILE* file, std::uint64_t fileSize,
              const BitmapHeader& header) {
    image.width = header.width;
    image.height = header.height;
    image.attachedFile = path;
    image.bitsPerPixel = header.bitsPerPixel;

    const std::uint32_t colours = PaletteColours(header);
    const std::uint64_t rowBytes = RowBytes(static_cast<std::uint64_t>(header.width),
                                            static_cast<std::uint64_t>(header.bitsPerPixel));
    const std::uint64_t dibBytes = static_cast<std::uint64_t>(header.height) * rowBytes;
    const std::uint64_t rowsStart = kHeadersBytes + 4 * std::uint64_t{colours};
    const std::uint64_t expected = rowsStart + dibBytes;
    if (fileSize < expected || fileSize > expected + 2) throw Failure(kBadSize);
    // The counts the image keeps are int32.
    constexpr auto kMaxCount = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (dibBytes > kMaxCount ||
        static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height) >
            kMaxCount)
        throw Failure(std::string(kBadSize) + "\nрисунок больше 2 ГБ");

    std::vector<unsigned char> table(4 * std::size_t{colours});
    if (colours > 0) ReadAt(file, kHeadersBytes, table.data(), table.size());
    image.palette.clear();
    for (std::size_t i = 0; i < colours; ++i)
        image.palette.push_back({table[4 * i + 2], table[4 * i + 1], table[4 * i]});

    Image::Bytes rows(dibBytes);
    ReadAt(file, static_cast<std::int64_t>(rowsStart), rows.data(), rows.size());
    image.dib = std::move(rows);
    CheckPaletteIndices(image, rowBytes);
    image.loaded = true;
    // The pixel vector of an earlier file would no longer match.
    image.pixels = {};
    image.formats = {kDibFormat};
}

}  // namespace

std::string ImageLoader::TestFormat(const std::string& path) const {
    FileHandle file;
    std::uint64_t fileSize = 0;
    OpenBitmap(path, file, fileSize);
    return "DIB BMP";
}

void ImageLoader::Load(const std::string& path, Image& image) const {
    if (TestFormat(path) == "DIB BMP") ReadBitmap(path, image);
}

void ImageLoader::ReadBitmap(const std::string& path, Image& image) const {
    FileHandle file;
    std::uint64_t fileSize = 0;
    try {
        const BitmapHeader header = OpenBitmap(path, file, fileSize);
        ReadInto(path, image, file.get(), fileSize, header);
    } catch (...) {
        if (file) {
            image.Clear();
            image.width = 0;
            image.height = 0;
            image.bitsPerPixel = 0;
        }
        throw;
    }
}

void ImageLoader::MultiLoad(Workspace& workspace, std::string folder, const std::string& mask,
                            std::int32_t listIndex) const {
    const std::int32_t loaded = LoadFolderByCommands(workspace, std::move(folder), mask, 0,
                                                     listIndex, ">create image in imagelist ",
                                                     ">load image ", "там нет файлов изображений");
    workspace.commConsole->Print("загружено " + std::to_string(loaded) + " файлов изображений");
}
