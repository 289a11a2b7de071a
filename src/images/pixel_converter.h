#pragma once

#include <cstdint>
#include <vector>

#include "console/progress.h"
#include "images/image.h"

class Workspace;

// Turns the picture of an image from one pixel format into another, in two
// progress stages through an intermediate vector of RGB triples.
class PixelConverter {
  public:
    // Converts a loaded image from format `source` to `target`: nothing
    // happens when it holds `target` already. `controller` may be null.
    void Convert(Image& image, std::int32_t source, std::int32_t target,
                 ProgressController* controller);
    // Converts each image of list `listIndex` by typing one "convert image"
    // line per image, then prints the count.
    void ConvertList(Workspace& workspace, const ImageList& list, std::int32_t listIndex,
                     std::int32_t source, std::int32_t target);

    AProgress progress{"конвертирование формата записи пикселов", 1};

  private:
    void ToIntermediate(const Image& image, Image::Pixels& pixels, std::int32_t source,
                        ProgressController* controller);
    void FromIntermediate(Image& image, Image::Pixels& pixels, std::int32_t target,
                          ProgressController* controller);
};
