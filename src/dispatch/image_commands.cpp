// Image commands: the image lists and their images, loading BMP files one by
// one or by folder and mask, converting pixel formats, and drawing an image.
// Every index check follows the family template.

#include <algorithm>
#include <string>
#include <vector>

#include "console/composable_name.h"
#include "console/failure.h"
#include "console/workspace.h"
#include "diagrams/dia_form.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/family_template.h"
#include "images/image.h"
#include "images/image_lists.h"
#include "images/image_loader.h"
#include "images/pixel_converter.h"

namespace {

// The image lists as a family of the template.
struct ImageLists {
    static constexpr auto kLists = &Workspace::imageLists;
    static constexpr const char* kHeader = "состав объекта image:";
    static void Refresh(Workspace& workspace) { RefreshImageListGrid(workspace); }
    static void Erase(Workspace& workspace, std::int32_t index) {
        EraseImageList(workspace, index);
    }
    // Names stand in the command lines that the loading batches type.
    template <class T>
    static void CheckName(const std::string& name) {
        CheckComposableName(name);
    }
};

constexpr const char* kNoList = "список не существует! подумайте об этом...";

// 133 "serial imagelist" <list> <file>
void SerialImageList(CommandContext& c) { SaveImageList(c.workspace, c.texts[0], c.integers[0]); }

// 134 "restore imagelist" <file>
void RestoreList(CommandContext& c) { RestoreImageList(c.workspace, c.texts[0]); }

// 142 "load image" <file> <list> <image>
void LoadImage(CommandContext& c) {
    Image& image = Element(FamilyList<ImageLists>(c, kNoList).images, c.integers[1],
                           "нет пространства для рисунка");
    const ImageLoader& loader = *c.workspace.imageLoader;
    c.console().Print("формат данного файла: " + loader.TestFormat(c.texts[0]));
    loader.Load(c.texts[0], image);
    c.console().Print("файл успешно загружен");
    RefreshImageListGrid(c.workspace);
}

// 143 "multiload image" <folder> <mask> <list>
void MultiLoadImages(CommandContext& c) {
    FamilyList<ImageLists>(c, kNoList);
    c.workspace.imageLoader->MultiLoad(c.workspace, c.texts[0], c.texts[1], c.integers[0]);
    RefreshImageListGrid(c.workspace);
}

// 146 "convert image" <list> <image> <from> <to>
void ConvertImage(CommandContext& c) {
    Image& image = Element(FamilyList<ImageLists>(c, "неправильный индекс списка").images,
                           c.integers[1], "неправильный индекс изображения");
    c.workspace.pixelConverter->Convert(image, c.integers[2], c.integers[3],
                                        c.workspace.progressController.get());
    RefreshImageListGrid(c.workspace);
}

// 147 "multiconvert image" <list> <from> <to>
void MultiConvertImages(CommandContext& c) {
    const ImageList& list = FamilyList<ImageLists>(c, "неправильный индекс списка изображений");
    c.workspace.pixelConverter->ConvertList(c.workspace, list, c.integers[0], c.integers[1],
                                            c.integers[2]);
    RefreshImageListGrid(c.workspace);
}

// 148 "diagram image" <list> <image>: the pixel vector on the diagram
// window's picture page, which is shown first.
void DiagramImage(CommandContext& c) {
    const Image& image = ImageToDraw(c.workspace, c.integers[0], c.integers[1]);
    TDiaForm& form = *c.workspace.diaForm;
    form.Show();
    form.BringToFront();
    form.Diagrams.SetActivePage(1);
    std::vector<PixelRGB> pixels(image.pixels.size());
    std::transform(image.pixels.begin(), image.pixels.end(), pixels.begin(),
                   [](const Image::RGB& p) {
                       return PixelRGB{p.red, p.green, p.blue};
                   });
    TDiaForm::DrawImage(pixels, image.width, image.height, form.ImageSrc);
    c.workspace.views.shownImageListIndex = c.integers[0];
    c.workspace.views.shownImageIndex = c.integers[1];
}

}  // namespace

void RegisterImageCommands(Dispatcher& d) {
    d.Register(133, SerialImageList);
    d.Register(134, RestoreList);
    d.Register(135, ListCommands<ImageLists>::Create);
    d.Register(136, ListCommands<ImageLists>::State);
    d.Register(137, ListCommands<ImageLists>::Erase);
    RegisterPart<ListPart<ImageLists, &ImageList::images>>(d, 138, 139, 140, 141);
    d.Register(142, LoadImage);
    d.Register(143, MultiLoadImages);
    d.Register(146, ConvertImage);
    d.Register(147, MultiConvertImages);
    d.Register(148, DiagramImage);
}
