#pragma once

#include <cstdint>
#include <string>

class Image;
class Workspace;

// Reads BMP files (the 14-byte file header, the 40-byte information header,
// the palette, then the uncompressed rows bottom-up) into images. It keeps
// nothing between calls.
class ImageLoader {
  public:
    // Tests the file's format and answers its name, "DIB BMP", or throws
    // the first check that fails.
    std::string TestFormat(const std::string& path) const;
    // Reads the file into `image` when its format is "DIB BMP".
    void Load(const std::string& path, Image& image) const;
    // Reads the file into `image`: size, palette and rows; the old pixel
    // vector is dropped. A failure after the file was opened leaves the
    // image cleared, with width, height and bits per pixel 0.
    void ReadBitmap(const std::string& path, Image& image) const;
    // Loads every entry of `folder` whose name matches the shell wildcard
    // `mask` (letter case counts) into a new image of list `listIndex`, by
    // typing one "create image in imagelist" and one "load image" line per
    // entry, in byte order of the names. The closing line counts the images
    // that loaded.
    void MultiLoad(Workspace& workspace, std::string folder, const std::string& mask,
                   std::int32_t listIndex) const;
};
