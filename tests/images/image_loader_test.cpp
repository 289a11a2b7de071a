#include "images/image_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "images/bmp_bytes.h"
#include "images/image.h"
#include "images/pixel_converter.h"
#include "speech/temp_dir.h"
#include "support/failure_of.h"

namespace {

const std::string kData = std::string(TAMR_TEST_DATA) + "/images/";

// What ImageMagick reads from `path`, bottom row first: the reference of
// the pixel vector.
std::vector<std::uint8_t> ReferencePixels(const std::string& path) {
    std::FILE* pipe =
        popen(("convert '" + path + "' -flip -depth 8 rgb:- 2>/dev/null").c_str(), "r");
    std::vector<std::uint8_t> bytes;
    if (pipe == nullptr) return bytes;
    for (int c; (c = std::fgetc(pipe)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    pclose(pipe);
    return bytes;
}

std::vector<std::uint8_t> PixelBytes(const Image& image) {
    std::vector<std::uint8_t> bytes;
    for (const Image::RGB& p : image.pixels) bytes.insert(bytes.end(), {p.red, p.green, p.blue});
    return bytes;
}

class ImageLoaderTest : public ::testing::Test {
  protected:
    // Loads `path` into `image` and converts it from the DIB bytes to the
    // pixel vector.
    void LoadAndConvert(const std::string& path) {
        loader.Load(path, image);
        converter.Convert(image, kDibFormat, kPixelFormat, nullptr);
    }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WriteBytes(dir / name, bytes);
        return dir / name;
    }

    ImageLoader loader;
    PixelConverter converter;
    Image image;
    TempDir dir;
};

TEST_F(ImageLoaderTest, EveryFixtureConvertsToWhatImageMagickReads) {
    if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
    struct Case {
        const char* file;
        std::int32_t bits;
        std::size_t palette;
    };
    for (const Case& c :
         {Case{"bilevel.bmp", 1, 2}, Case{"palette16.bmp", 4, 16}, Case{"palette200.bmp", 8, 256},
          Case{"rgb555.bmp", 16, 0}, Case{"truecolor.bmp", 24, 0}, Case{"alpha.bmp", 32, 0}}) {
        SCOPED_TRACE(c.file);
        image = Image();
        const std::string path = kData + c.file;
        EXPECT_EQ(loader.TestFormat(path), "DIB BMP");
        LoadAndConvert(path);
        EXPECT_EQ(image.width, 31);
        EXPECT_EQ(image.height, 17);
        EXPECT_EQ(image.bitsPerPixel, c.bits);
        EXPECT_EQ(image.palette.size(), c.palette);
        EXPECT_EQ(image.dib.size(), 17 * RowBytes(31, static_cast<std::uint64_t>(c.bits)));
        EXPECT_EQ(image.formats, (std::set<std::int32_t>{kDibFormat, kPixelFormat}));
        EXPECT_EQ(PixelBytes(image), ReferencePixels(path));
    }
}

// Rows of 24 and 32 bits are reordered many pixels at a time: rows of 83
// pixels take every part of that loop, and the padding of 24 bits and the
// unused fourth byte of 32 bits stay out of the pixels.
TEST_F(ImageLoaderTest, WideRowsConvertToWhatImageMagickReads) {
    if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
    constexpr std::int32_t kWidth = 83;
    constexpr std::int32_t kHeight = 3;
    for (const std::uint16_t bits : {24, 32}) {
        SCOPED_TRACE(bits);
        std::vector<std::uint8_t> rows(kHeight * RowBytes(kWidth, bits));
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
        const std::string path = Write("wide.bmp", Bmp(kWidth, kHeight, bits, 0, {}, rows));
        image = Image();
        LoadAndConvert(path);
        EXPECT_EQ(PixelBytes(image), ReferencePixels(path));
    }
}

TEST_F(ImageLoaderTest, RefusalsNameTheirCheck) {
    const std::vector<std::uint8_t> good = FileBytes(kData + "truecolor.bmp");
    std::vector<std::uint8_t> negative = good;
    Put32(negative, 22, static_cast<std::uint32_t>(-17));
    std::vector<std::uint8_t> wide = good;
    Put32(wide, 18, 65536);
    std::vector<std::uint8_t> planes = good;
    planes[26] = 2;
    std::vector<std::uint8_t> bits = good;
    bits[28] = 2;
    std::vector<std::uint8_t> sizeField = good;
    Put32(sizeField, 2, static_cast<std::uint32_t>(good.size() + 1));
    std::vector<std::uint8_t> signature = good;
    signature[1] = 'A';
    struct Case {
        std::string path;
        const char* failure;
    };
    const Case cases[] = {
        {kData + "v5header.bmp", "тип заголовка из файла не поддерживается"},
        {kData + "rle.bmp", "указанный в заголовке тип компрессии не поддерживается"},
        {Write("negative.bmp", negative), "в заголовке неправильно указаны размеры рисунка"},
        {Write("planes.bmp", planes), "в заголовке указано, что рисунок имеет более 1 плоскости"},
        {Write("bits.bmp", bits), "в заголовке неверно указано к-во бит на пиксель"},
        {Write("size.bmp", sizeField), "в файле неверно указан его размер"},
        {Write("signature.bmp", signature), "неправильный формат BMP файла"},
        {Write("short.bmp", std::vector<std::uint8_t>(55, 'B')), "Неизвестный формат"},
        {Write("upper.BMP", good), "неверное расширение у файла "},
        {"a.b", "короткое имя файла "},
        {dir / "missing.bmp", "операция чтения провалилась\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string expected = c.failure;
        if (expected.back() == ' ') expected += c.path;
        // A file that cannot be opened is named, then why.
        if (expected.back() == '\n') expected += c.path + "\nнет такого файла";
        EXPECT_EQ(FailureOf([&] { loader.TestFormat(c.path); }), expected);
        EXPECT_EQ(FailureOf([&] { loader.Load(c.path, image); }), expected);
    }
    // Sides beyond 65535 are refused before anything is read, saying why.
    EXPECT_EQ(FailureOf([&] { loader.TestFormat(Write("wide.bmp", wide)); }),
              "в заголовке неправильно указаны размеры рисунка\nширина 65536 и высота 17 "
              "должны быть не больше 65535");
}

TEST_F(ImageLoaderTest, TheFileMayExceedItsRowsByTwoBytesAtMost) {
    // 1 x 1 at 24 bits: one row of 4 bytes, 58 bytes in all.
    const std::vector<std::uint8_t> one = Bmp(1, 1, 24, 0, {}, {10, 20, 30, 0});
    ASSERT_EQ(one.size(), 58u);
    for (std::size_t extra : {0u, 1u, 2u}) {
        image = Image();
        LoadAndConvert(Write("one.bmp", Grown(one, extra)));
        EXPECT_EQ(image.pixels, (Image::Pixels{{30, 20, 10}})) << extra;
    }
    // A file one byte too long, or a header that promises more rows than
    // the file holds, is refused once the image took the new size, which a
    // failed load leaves at 0 with nothing else.
    EXPECT_EQ(FailureOf([&] { loader.Load(Write("one.bmp", Grown(one, 3)), image); }),
              "некорректный размер файла");
    EXPECT_FALSE(image.loaded);
    EXPECT_TRUE(image.dib.empty() && image.pixels.empty() && image.formats.empty());
    EXPECT_EQ(image.width + image.height + image.bitsPerPixel, 0);
    std::vector<std::uint8_t> tall = one;
    Put32(tall, 22, 2);
    EXPECT_EQ(FailureOf([&] { loader.Load(Write("tall.bmp", tall), image); }),
              "некорректный размер файла");
}

TEST_F(ImageLoaderTest, TheColoursUsedFieldSetsThePaletteAtAnyDepth) {
    // 8 bits with 16 colours: the rows start at 54 + 64 = 118.
    std::vector<std::uint8_t> palette;
    for (std::uint8_t i = 0; i < 16; ++i) palette.insert(palette.end(), {i, 0, 0, 0});
    const std::vector<std::uint8_t> eight = Bmp(2, 1, 8, 16, palette, {15, 3, 0, 0});
    LoadAndConvert(Write("eight.bmp", eight));
    ASSERT_EQ(image.palette.size(), 16u);
    EXPECT_EQ(image.pixels, (Image::Pixels{{0, 0, 15}, {0, 0, 3}}));

    // 24 bits with 2 colours: a palette read from 54, rows from 62.
    image = Image();
    const std::vector<std::uint8_t> rgb =
        Bmp(1, 1, 24, 2, {1, 2, 3, 0, 4, 5, 6, 0}, {10, 20, 30, 0});
    LoadAndConvert(Write("rgb.bmp", rgb));
    EXPECT_EQ(image.palette, (std::vector<Image::RGB>{{3, 2, 1}, {6, 5, 4}}));
    EXPECT_EQ(image.pixels, (Image::Pixels{{30, 20, 10}}));

    // More than 256 colours cannot be a palette.
    std::vector<std::uint8_t> many = rgb;
    Put32(many, 46, 257);
    EXPECT_EQ(FailureOf([&] { loader.Load(Write("many.bmp", many), image); }),
              "некорректный размер файла\nв заголовке указано 257 цветов палитры, больше 256");
}

TEST_F(ImageLoaderTest, APaletteIndexBeyondThePaletteIsRefused) {
    // Two colours, and the second pixel uses index 5.
    const std::vector<std::uint8_t> bytes = Bmp(3, 1, 8, 2, {0, 0, 0, 0, 9, 9, 9, 0}, {1, 5, 0, 0});
    EXPECT_EQ(FailureOf([&] { loader.Load(Write("index.bmp", bytes), image); }),
              "индекс цвета пиксела за пределами палитры\nстрока 0, пиксел 1: индекс 5, в палитре "
              "2 цветов");
    EXPECT_FALSE(image.loaded);
}

TEST_F(ImageLoaderTest, ALoadReplacesPaletteDibBytesAndPixelVector) {
    LoadAndConvert(kData + "palette200.bmp");
    loader.Load(kData + "palette16.bmp", image);
    EXPECT_EQ(image.palette.size(), 16u);
    EXPECT_EQ(image.attachedFile, kData + "palette16.bmp");
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.formats, std::set<std::int32_t>{kDibFormat});
    // So the conversion shows the new file.
    converter.Convert(image, kDibFormat, kPixelFormat, nullptr);
    const Image::RGB first = image.pixels.at(0);
    Image fresh;
    loader.Load(kData + "palette16.bmp", fresh);
    converter.Convert(fresh, kDibFormat, kPixelFormat, nullptr);
    EXPECT_EQ(image.pixels, fresh.pixels);
    EXPECT_EQ(first, fresh.pixels.at(0));
}

TEST(PixelConverter, OneBitRowsTakeTheirPixelsFromTheHighestBitsBottomRowFirst) {
    Image image;
    image.width = 3;
    image.height = 2;
    image.bitsPerPixel = 1;
    image.palette = {{1, 1, 1}, {200, 0, 0}};
    image.dib = {0b10100000, 0, 0, 0, 0b01011111, 0, 0, 0};
    image.loaded = true;
    image.formats = {kDibFormat};
    PixelConverter converter;
    converter.Convert(image, kDibFormat, kPixelFormat, nullptr);
    const Image::RGB a{200, 0, 0}, b{1, 1, 1};
    EXPECT_EQ(image.pixels, (Image::Pixels{a, b, a, b, a, b}));
    EXPECT_EQ(image.formats, (std::set<std::int32_t>{kDibFormat, kPixelFormat}));
    EXPECT_TRUE(converter.progress.Done);
    EXPECT_EQ(converter.progress.StageNames.size(), 2u);

    // A conversion to an unknown format runs the first stage and then
    // changes nothing.
    image.formats = {kDibFormat};
    image.pixels.clear();
    EXPECT_EQ(FailureOf([&] { converter.Convert(image, kDibFormat, 3, nullptr); }),
              "неподдерживаемая конверсия");
    EXPECT_EQ(image.formats, std::set<std::int32_t>{kDibFormat});
    EXPECT_TRUE(image.pixels.empty());
}

}  // namespace
