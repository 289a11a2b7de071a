#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/serializer.h"
#include "images/image.h"
#include "images/image_loader.h"
#include "images/pixel_converter.h"
#include "speech/temp_dir.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

const std::string kData = std::string(TAMR_TEST_DATA) + "/images/";

TEST(Image, StateLinesOfANewAndOfALoadedImage) {
    Image image;
    image.name = "pic";
    EXPECT_EQ(
        InfoOf(image),
        AsUtf8(std::vector<std::string>{
            "объект изображения - имя: pic", "выгружен из памяти", "загружено 31 байт",
            "приписанный файл-", "разрешение по горизонтали: 0", "разрешение по вертикали: 0",
            "бит в пикселе: 0", "такие типы буферов есть:", "время конвертирования: 0 миллисекунд",
            "предсказанное время конвертирования: 0 миллисекунд", "степень полинома сложности: 0",
            "коэффициент полинома сложности: 0"}));

    // 3 x 2 at 24 bits from a 10-character path: two rows of 12 bytes.
    image.name = "p";
    image.attachedFile = "0123456789";
    image.width = 3;
    image.height = 2;
    image.bitsPerPixel = 24;
    image.dib.assign(24, 0);
    image.loaded = true;
    image.formats = {kDibFormat};
    EXPECT_EQ(image.MemorySize(), 67);
    image.pixels.assign(6, {});
    image.formats.insert(kPixelFormat);
    image.complexityDegree = 1.23456789f;
    image.complexityCoefficient = 0.000012345f;
    const std::vector<std::string> lines = InfoOf(image);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 3),
              AsUtf8(std::vector<std::string>{"загружен", "загружено 89 байт"}));
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 7, lines.end()),
        AsUtf8(std::vector<std::string>{"такие типы буферов есть:", "1. DIB ", "2. вектор пикселов",
                                        "время конвертирования: 0 миллисекунд",
                                        "предсказанное время конвертирования: 0 миллисекунд",
                                        "степень полинома сложности: 1.2346",
                                        "коэффициент полинома сложности: 1.2345e-05"}));
}

TEST(ImageList, StateLinesAndGridRow) {
    ImageList list;
    list.name = "abc";
    EXPECT_EQ(InfoOf(list),
              AsUtf8(std::vector<std::string>{"stale", "в списке находится 0 файлов изображений"}));
    auto image = std::make_unique<Image>();
    image->name = "x";
    image->attachedFile = "f.bmp";
    list.images.push_back(std::move(image));
    EXPECT_EQ(InfoOf(list).back(), "0 x f.bmp");
    std::vector<std::string> cells;
    list.GridRow(cells);
    EXPECT_EQ(cells, (std::vector<std::string>{"abc", "1", std::to_string(3 + 1 + 5 + 28)}));
}

class ImageListFileTest : public ::testing::Test {
  protected:
    std::string Save(const ImageList& list, const std::string& name) {
        Serializer out(dir / name, true);
        list.Write(out);
        out.Close();
        return dir / name;
    }
    std::string ReadFailure(const std::string& path) {
        return FailureOf([&] {
            Serializer in(path, false);
            ImageList list;
            list.Read(in);
        });
    }

    TempDir dir;
};

// A transform as only a file brings one: two sub-bands of 1 x 2 and 0 x 0.
std::unique_ptr<ImageTransform> StoredTransform() {
    auto transform = std::make_unique<ImageTransform>();
    transform->name = "dwt";
    transform->description = "d";
    transform->level = 2;
    Subbands band;
    band.width = 1;
    band.height = 2;
    for (int k = 0; k < 4; ++k)
        band.bands[k] = {{float(k), 0.5f, -1.0f}, {float(10 + k), 2.0f, 3.0f}};
    transform->subbands = {band, Subbands{}};
    return transform;
}

TEST_F(ImageListFileTest, SaveRestoreSaveIsByteIdenticalAndAnIndependentReaderAgrees) {
    ImageLoader loader;
    PixelConverter converter;
    ImageList list;
    list.name = "список";
    for (const char* name : {"converted", "loaded", "failed", "never"}) {
        list.images.push_back(std::make_unique<Image>());
        list.images.back()->name = name;
    }
    loader.Load(kData + "truecolor.bmp", *list.images[0]);
    converter.Convert(*list.images[0], kDibFormat, kPixelFormat, nullptr);
    loader.Load(kData + "palette16.bmp", *list.images[1]);
    std::vector<std::uint8_t> grown = FileBytes(kData + "bilevel.bmp");
    grown.resize(grown.size() + 3);
    grown[2] = static_cast<std::uint8_t>(grown.size());
    WriteBytes(dir / "grown.bmp", grown);
    EXPECT_EQ(FailureOf([&] { loader.Load(dir / "grown.bmp", *list.images[2]); }),
              "некорректный размер файла");
    list.images[0]->transforms.push_back(StoredTransform());

    const std::string first = Save(list, "first.iml");
    ImageList restored;
    {
        Serializer in(first, false);
        restored.Read(in);
    }
    EXPECT_EQ(FileBytes(Save(restored, "second.iml")), FileBytes(first));
    ASSERT_EQ(restored.images.size(), 4u);
    const Image& image = *restored.images[0];
    EXPECT_FALSE(image.loaded);
    EXPECT_EQ(image.dib, list.images[0]->dib);
    EXPECT_EQ(image.pixels, list.images[0]->pixels);
    EXPECT_EQ(image.transforms.at(0)->subbands.at(0).bands[2][1].red, 12.0f);
    EXPECT_EQ(image.MemorySize(), list.images[0]->MemorySize());
    EXPECT_EQ(restored.images[1]->dib.size(), 17u * 16u);
    EXPECT_TRUE(restored.images[2]->dib.empty());

    if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
    // The transform record is no concern of the reader: a list without it.
    list.images[0]->transforms.clear();
    const std::string plain = Save(list, "plain.iml");
    std::FILE* pipe = popen(("python3 '" + std::string(TAMR_TEST_DATA) +
                             "/../images/image_list_reader.py' '" + plain + "' 2>&1")
                                .c_str(),
                            "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    for (int c; (c = std::fgetc(pipe)) != EOF;) output += static_cast<char>(c);
    EXPECT_EQ(pclose(pipe), 0) << output;
    char firstPixel[8];
    const Image::RGB& pixel = list.images[0]->pixels.at(0);
    std::snprintf(firstPixel, sizeof firstPixel, "%02x%02x%02x", pixel.red, pixel.green,
                  pixel.blue);
    EXPECT_EQ(output,
              AsUtf8("list 'список' 4\n"
                     "image 'converted' 'truecolor.bmp' 31x17x24 palette 0 dib 1632 formats [1, 2] "
                     "pixels 527 first " +
                     std::string(firstPixel) +
                     " transforms 0\n"
                     "image 'loaded' 'palette16.bmp' 31x17x4 palette 16 dib 272 formats [1] "
                     "pixels 0 first  transforms 0\n"
                     "image 'failed' 'grown.bmp' 0x0x0 palette 0 dib 0 formats [] pixels 0 "
                     "first  transforms 0\n"
                     "image 'never' '' 0x0x0 palette 0 dib 0 formats [] pixels 0 first  "
                     "transforms 0\n"
                     "end\n"));
}

TEST_F(ImageListFileTest, AnImageOfSixPixelsWritesItsFormatsAndPixelsAsStated) {
    ImageList list;
    auto image = std::make_unique<Image>();
    image->pixels.assign(6, {1, 2, 3});
    image->formats = {kDibFormat, kPixelFormat};
    list.images.push_back(std::move(image));
    const std::vector<std::uint8_t> bytes = FileBytes(Save(list, "six.iml"));
    // Name and count, then the record: two texts, five int32, two floats,
    // the palette count, no DIB bytes (the size is 0).
    const std::size_t formatsAt = 4 + 4 + 4 + 4 + 5 * 4 + 2 * 4 + 4;
    const std::vector<std::uint8_t> tail(bytes.begin() + formatsAt, bytes.end());
    std::vector<std::uint8_t> expected = {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 6, 0, 0, 0};
    for (int i = 0; i < 6; ++i) expected.insert(expected.end(), {1, 2, 3});
    expected.insert(expected.end(), {0, 0, 0, 0});
    EXPECT_EQ(tail, expected);
}

TEST_F(ImageListFileTest, DamagedFilesAreRefusedBeforeTheyAllocate) {
    ImageList list;
    list.name = "l";
    list.images.push_back(std::make_unique<Image>());
    ImageLoader().Load(kData + "palette200.bmp", *list.images[0]);
    list.images[0]->transforms.push_back(StoredTransform());
    const std::vector<std::uint8_t> good = FileBytes(Save(list, "good.iml"));

    // Every cut of the file fails, naming it.
    for (std::size_t length = 0; length < good.size(); length += 97) {
        WriteBytes(dir / "cut.iml", {good.begin(), good.begin() + static_cast<long>(length)});
        EXPECT_EQ(ReadFailure(dir / "cut.iml").substr(0, (dir / "cut.iml").size()), dir / "cut.iml")
            << length;
    }
    // Huge counts of palette colours and of images fail on the count.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        WriteBytes(dir / "patched.iml", bytes);
        return ReadFailure(dir / "patched.iml");
    };
    EXPECT_NE(patched(5, 0x7fffffff).find("число элементов 2147483647"), std::string::npos);
    const std::string attached = kData + "palette200.bmp";
    // The list's name and count, the image's empty name, its path, 5 int32
    // and 2 floats.
    const std::size_t palette = 5 + 4 + 4 + 4 + attached.size() + 5 * 4 + 2 * 4;
    EXPECT_NE(patched(palette, 0x40000000).find("число элементов 1073741824"), std::string::npos);
    // A format code that no conversion makes: a second code, taken from
    // the pixel count 0 that follows.
    const std::size_t formats = palette + 4 + 3 * 256 + 17 * 32;
    EXPECT_EQ(AsUtf8(patched(formats, 2)),
              AsUtf8(dir / "patched.iml" + "\nформат пикселов 0 неизвестен"));
}

}  // namespace
