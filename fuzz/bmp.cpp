// The image loader on a BMP file, as "load image" runs it, then the
// conversion of what loaded into the pixel vector.
#include "fuzz_support.h"
#include "images/image.h"
#include "images/image_loader.h"
#include "images/pixel_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.bmp");
    Image image;
    Refusable([&] {
        ImageLoader().Load(path, image);
        PixelConverter().Convert(image, kDibFormat, kPixelFormat, nullptr);
    });
    return 0;
}
