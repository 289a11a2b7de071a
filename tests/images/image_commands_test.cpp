#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagrams/dia_form.h"
#include "dispatch/console_session.h"
#include "images/image.h"
#include "speech/temp_dir.h"
#include "support/scripted_file_dialogs.h"
#include "ui/qt/image_canvas.h"
#include "ui_qt/qt_support.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kData = std::string(TAMR_TEST_DATA) + "/images/";

Lines Utf8(const Lines& lines) { return AsUtf8(lines); }

// What the console prints for a line typed by code that runs to its end.
Lines Issued(const std::string& line, const Lines& output) {
    Lines lines = {line, "параметры корректны."};
    lines.insert(lines.end(), output.begin(), output.end());
    lines.push_back("команда выполнена");
    lines.push_back(">");
    return lines;
}

Lines Joined(std::initializer_list<Lines> parts) {
    Lines lines;
    for (const Lines& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

const Lines kLoaded = {"формат данного файла: DIB BMP", "файл успешно загружен"};

class ImageCommandsTest : public ConsoleSessionTest {
  protected:
    ObjectList<ImageList>& lists() { return bench.workspace.imageLists; }
    Image& ImageAt(std::size_t list, std::size_t image) {
        return *lists().at(list)->images.at(image);
    }
    // List 0 "l" of `count` images named i0, i1, ...
    void MakeList(int count) {
        Run("create imagelist l");
        for (int i = 0; i < count; ++i) Run("create image in imagelist 0 i" + std::to_string(i));
    }
    Lines Grid() {
        const ui::StringGrid& grid = bench.workspace.fileListForm.ImageList;
        Lines cells;
        for (int row = 1; row < grid.RowCount(); ++row)
            for (int column = 0; column < 4; ++column) cells.push_back(grid.Cell(column, row));
        return cells;
    }

    TempDir dir;
};

TEST_F(ImageCommandsTest, ListsAndImagesAreCreatedShownAndRemoved) {
    EXPECT_EQ(Run("create imagelist first"), Lines{});
    EXPECT_EQ(Run("state imagelist 0"), Utf8({"в списке находится 0 файлов изображений"}));
    Run("create image in imagelist 0 a");
    Run("create image in imagelist 0 b");
    EXPECT_EQ(Run("show all image from imagelist 0"),
              Utf8({"состав объекта image:", "0 a", "1 b"}));
    const Lines state = Run("state image of imagelist 0 1");
    EXPECT_EQ(Lines(state.begin(), state.begin() + 3),
              Utf8({"объект изображения - имя: b", "выгружен из памяти", "загружено 29 байт"}));
    EXPECT_EQ(state.at(7), AsUtf8("такие типы буферов есть:"));
    EXPECT_EQ(state.at(8), AsUtf8("время конвертирования: 0 миллисекунд"));
    EXPECT_EQ(Grid(), (Lines{"first", "2", std::to_string(5 + 29 + 29), "0", "", "", "", ""}));
    EXPECT_TRUE(bench.workspace.fileListForm.Visible());

    Run("dismiss image from imagelist 0 0");
    EXPECT_EQ(Run("show all image from imagelist 0"), Utf8({"состав объекта image:", "0 b"}));
    Run("erase imagelist 0");
    EXPECT_TRUE(lists().empty());
    EXPECT_EQ(Grid(), (Lines{"", "", "", ""}));
}

TEST_F(ImageCommandsTest, IndexChecksSayWhichIndexIsWrong) {
    MakeList(1);
    const std::pair<const char*, const char*> cases[] = {
        {"state imagelist 1", "проверьте индекс - а вдруг он неправильный!?"},
        {"erase imagelist -1", "область определения индекс забыта..."},
        {"show all image from imagelist 1",
         "обратите особое внимание на конечность множества индексов"},
        {"create image in imagelist 1 x", "индекс вышел за пределы разумного"},
        {"state image of imagelist 1 0", "такого объекта пока нет. Возможно создать"},
        {"state image of imagelist 0 1", "индекс подобъекта немного не в рамках"},
        {"dismiss image from imagelist 1 0", "разрушить легко лишь то, что построено"},
        {"dismiss image from imagelist 0 1", "сделайте этот подобъект и удаляйте..."},
        {"load image x.bmp 1 0", "список не существует! подумайте об этом..."},
        {"load image x.bmp 0 1", "нет пространства для рисунка"},
        {"multiload image . *.bmp 1", "список не существует! подумайте об этом..."},
        {"convert image 1 0 1 2", "неправильный индекс списка"},
        {"convert image 0 -1 1 2", "неправильный индекс изображения"},
        {"multiconvert image 1 1 2", "неправильный индекс списка изображений"},
        {"serial imagelist 1 x.iml", "укажите, пожалуйста, верный индекс"},
        {"diagram image 1 0", "индекс списка за пределами"},
        {"diagram image 0 1", "индекс картинки за пределами"},
    };
    for (const auto& [line, failure] : cases) EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;
    EXPECT_EQ(lists().size(), 1u);
    EXPECT_EQ(lists()[0]->images.size(), 1u);
}

TEST_F(ImageCommandsTest, LoadingAndConvertingAnImage) {
    MakeList(2);
    const std::string truecolor = kData + "truecolor.bmp";
    EXPECT_EQ(Fail("convert image 0 0 1 2"), AsUtf8("картинка не загружена"));
    EXPECT_EQ(Run("load image " + truecolor + " 0 0"), Utf8(kLoaded));
    EXPECT_EQ(Fail("convert image 0 0 2 1"),
              AsUtf8("нет источника: конверсия не может быть сделана"));
    EXPECT_EQ(Fail("convert image 0 0 1 3"), AsUtf8("неподдерживаемая конверсия"));
    EXPECT_EQ(ImageAt(0, 0).formats, std::set<std::int32_t>{kDibFormat});
    EXPECT_EQ(Run("convert image 0 0 1 2"), Lines{});
    EXPECT_EQ(ImageAt(0, 0).pixels.size(), 31u * 17u);
    EXPECT_EQ(Run("convert image 0 0 1 2"), Lines{});
    EXPECT_EQ(Run("convert image 0 0 2 1"), Lines{});
    const Lines state = Run("state image of imagelist 0 0");
    EXPECT_EQ(Lines(state.begin() + 1, state.begin() + 10),
              Utf8({"загружен",
                    "загружено " + std::to_string(2 + truecolor.size() + 28 + 1632 + 3 * 527 + 8) +
                        " байт",
                    "приписанный файл-" + truecolor, "разрешение по горизонтали: 31",
                    "разрешение по вертикали: 17", "бит в пикселе: 24",
                    "такие типы буферов есть:", "1. DIB ", "2. вектор пикселов"}));

    // A failed test prints no format line and leaves the image as it was; a
    // file that fails while it is read leaves it cleared.
    EXPECT_EQ(Enter("load image " + kData + "rle.bmp 0 0"),
              Utf8({"параметры корректны.", "что-то не вышло",
                    "указанный в заголовке тип компрессии не поддерживается"}));
    EXPECT_TRUE(ImageAt(0, 0).loaded);
    std::vector<std::uint8_t> grown = FileBytes(truecolor);
    grown.push_back(0);
    grown.push_back(0);
    grown.push_back(0);
    grown[2] = static_cast<std::uint8_t>(grown.size());
    grown[3] = static_cast<std::uint8_t>(grown.size() >> 8);
    WriteBytes(dir / "grown.bmp", grown);
    EXPECT_EQ(Enter("load image " + dir / "grown.bmp" + " 0 0"),
              Utf8({"параметры корректны.", "формат данного файла: DIB BMP", "что-то не вышло",
                    "некорректный размер файла"}));
    EXPECT_FALSE(ImageAt(0, 0).loaded);
    EXPECT_TRUE(ImageAt(0, 0).pixels.empty());
    EXPECT_EQ(Fail("convert image 0 0 1 2"), AsUtf8("картинка не загружена"));
}

TEST_F(ImageCommandsTest, MultiloadTypesACreateAndALoadLinePerMatchingFile) {
    MakeList(0);
    const std::string folder = dir.Path();
    WriteBytes(dir / "a.bmp", FileBytes(kData + "bilevel.bmp"));
    WriteBytes(dir / "b.bmp", FileBytes(kData + "rle.bmp"));
    WriteBytes(dir / "c.bmp", FileBytes(kData + "alpha.bmp"));
    WriteBytes(dir / "d.png", FileBytes(kData + "alpha.bmp"));
    WriteBytes(dir / "e f.bmp", FileBytes(kData + "alpha.bmp"));
    const auto load = [&](const char* name, const std::string& image) {
        return ">load image " + folder + "/" + name + " 0 " + image;
    };
    EXPECT_EQ(Run("multiload image " + folder + " [a-e]*.bmp 0"),
              Utf8(Joined({Issued(">create image in imagelist 0 a.bmp", {}),
                           Issued(load("a.bmp", "0"), kLoaded),
                           Issued(">create image in imagelist 0 b.bmp", {}),
                           {load("b.bmp", "1"), "параметры корректны.", "что-то не вышло",
                            "указанный в заголовке тип компрессии не поддерживается", ">"},
                           Issued(">create image in imagelist 0 c.bmp", {}),
                           Issued(load("c.bmp", "2"), kLoaded),
                           {"имя содержит пробел и не может стоять в команде: e f.bmp",
                            "загружено 2 файлов изображений"}})));
    EXPECT_EQ(lists()[0]->images.size(), 3u);
    EXPECT_TRUE(ImageAt(0, 2).loaded);
    EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
    EXPECT_EQ(Fail("multiload image " + folder + " *.gif 0"), AsUtf8("там нет файлов изображений"));

    // The batch converts every image; each line reports for itself.
    EXPECT_EQ(Run("multiconvert image 0 1 2"),
              Utf8(Joined({Issued(">convert image 0 0 1 2", {}),
                           {">convert image 0 1 1 2", "параметры корректны.", "что-то не вышло",
                            "картинка не загружена", ">"},
                           Issued(">convert image 0 2 1 2", {}),
                           {"конвертирован формат пикселей у 3 изображений"}})));
    EXPECT_EQ(ImageAt(0, 2).pixels.size(), 31u * 17u);
}

TEST_F(ImageCommandsTest, MulticonvertOfFourImages) {
    MakeList(4);
    for (int i = 0; i < 4; ++i) Run("load image " + kData + "palette16.bmp 0 " + std::to_string(i));
    const Lines printed = Run("multiconvert image 0 1 2");
    ASSERT_EQ(printed.size(), 4u * 4u + 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(printed[4 * static_cast<std::size_t>(i)],
                  ">convert image 0 " + std::to_string(i) + " 1 2");
    EXPECT_EQ(printed.back(), AsUtf8("конвертирован формат пикселей у 4 изображений"));
}

TEST_F(ImageCommandsTest, SavedListsRestoreAsNewUnloadedLists) {
    MakeList(2);
    Run("load image " + kData + "truecolor.bmp 0 0");
    Run("convert image 0 0 1 2");
    const std::string path = dir / "l.iml";
    EXPECT_EQ(Run("serial imagelist 0 " + path), Utf8({"сохранено"}));
    EXPECT_EQ(Run("restore imagelist " + path),
              Utf8({"восстановлен список файлов изображений" + path}));
    ASSERT_EQ(lists().size(), 2u);
    EXPECT_EQ(lists()[1]->name, "l");
    EXPECT_EQ(Run("state image of imagelist 1 0").at(1), AsUtf8("выгружен из памяти"));
    EXPECT_EQ(ImageAt(1, 0).pixels, ImageAt(0, 0).pixels);
    EXPECT_EQ(Fail("convert image 1 0 1 2"), AsUtf8("картинка не загружена"));
    EXPECT_EQ(Grid().at(4), "l");
    EXPECT_EQ(Grid().at(7), "1");

    // A cut file restores nothing; a save that cannot be written says so.
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    WriteBytes(dir / "cut.iml", {bytes.begin(), bytes.end() - 1});
    EXPECT_EQ(Enter("restore imagelist " + dir / "cut.iml").at(2), dir / "cut.iml");
    EXPECT_EQ(lists().size(), 2u);
    EXPECT_EQ(Fail("serial imagelist 0 " + dir.Path()),
              dir.Path() + "\n" + dir.Path() +
                  AsUtf8(": это не обычный файл (папка, канал или устройство)"));
}

TEST_F(ImageCommandsTest, DiagramImageDrawsThePixelVectorOnThePicturePage) {
    MakeList(1);
    Run("load image " + kData + "bilevel.bmp 0 0");
    TDiaForm& form = *bench.workspace.diaForm;
    EXPECT_EQ(Fail("diagram image 0 0"), AsUtf8("рисовать нечего - рисунка не будет"));
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Diagrams.ActivePage(), 1);
    Run("convert image 0 0 1 2");
    ImageAt(0, 0).height = 18;
    EXPECT_EQ(Fail("diagram image 0 0"), AsUtf8("неверно обозначены размеры рисунка"));
    ImageAt(0, 0).height = 17;

    TestApplication();
    ui::qt::InstallImageCanvas();
    EXPECT_EQ(Run("diagram image 0 0"), Lines{});
    // The bottom row is stored first and drawn lowest, 5 pixels in from
    // the left and 4 + 17 down from the top.
    const Image::RGB first = ImageAt(0, 0).pixels.at(0);
    const Image::RGB last = ImageAt(0, 0).pixels.back();
    EXPECT_EQ(form.ImageSrc.Picture().Pixel(5, 21),
              ui::Canvas::Colour(first.red << 16 | first.green << 8 | first.blue));
    EXPECT_EQ(form.ImageSrc.Picture().Pixel(35, 5),
              ui::Canvas::Colour(last.red << 16 | last.green << 8 | last.blue));
    EXPECT_EQ(bench.workspace.views.shownImageIndex, 0);
}

TEST_F(ImageCommandsTest, TheImagesMenuEntryLoadsEachChosenFileByCommands) {
    ScriptedFileDialogs dialogs;
    bench.workspace.fileDialogs = &dialogs;
    const std::string first = kData + "bilevel.bmp";
    const std::string second = kData + "rgb555.bmp";
    dialogs.Answer({first, second});
    TConsole& console = bench.workspace.console;
    const std::size_t mark = console.Console.LineCount();
    console.MImageOpen.Click();
    EXPECT_EQ(AsUtf8(LinesFrom(console.Console.Lines(), mark)),
              Utf8(Joined({Issued(">create imagelist manually_loaded", {}),
                           Issued(">create image in imagelist 0 " + first, {}),
                           Issued(">load image " + first + " 0 0", kLoaded),
                           Issued(">create image in imagelist 0 " + second, {}),
                           Issued(">load image " + second + " 0 1", kLoaded),
                           {"Загружено 2 файлов", ">"}})));
    ASSERT_EQ(lists().size(), 1u);
    EXPECT_EQ(ImageAt(0, 1).name, second);
    EXPECT_TRUE(ImageAt(0, 1).loaded);
    EXPECT_EQ(dialogs.opened.at(0).mask, "*.bmp");
    EXPECT_EQ(AsUtf8(dialogs.opened.at(0).filterText), AsUtf8("файлы изображений(*.bmp)"));
    EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
    bench.workspace.fileDialogs = nullptr;
}

}  // namespace
