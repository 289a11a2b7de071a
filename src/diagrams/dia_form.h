#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "diagrams/diagram_context.h"
#include "diagrams/dtw_path.h"
#include "diagrams/zoom.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/group_box.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/page_control.h"
#include "ui/scroll_bar.h"
#include "ui/up_down.h"

// One pixel of a picture handed to DrawImage: red, green, blue.
struct PixelRGB {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// What a diagram place is made of: its image, its series in the order they
// were appended, the map from series kind to the position of that kind's
// series, and the scroll bar that moves it.
struct DiagramPlace {
    ui::Image& image;
    std::vector<DiagramContext>& series;
    std::map<int, int>& kinds;
    ui::ScrollBar& scrollBar;
};

// The diagram window: ten pages of diagrams, the images of the fifteen
// diagram places with their series, the plotters that draw them and the
// handlers that zoom, scroll and pick points on them.
class TDiaForm : public ui::Form {
  public:
    static constexpr int kPlaceCount = 15;

    TDiaForm();

    // The place `place` (1 to 15). For every place but 11 it first shows the
    // window on the place's page (places 1 to 8 also take the focus).
    // Throws "Такого места для диаграммы не предусмотрено" for any other
    // number.
    DiagramPlace GetDiagramPlace(int place);
    // Puts a copy of `series` on the place under `kind`, replacing the
    // place's earlier series of that kind, and redraws the place. Returns
    // the number of its values that are no finite number, which its curve
    // leaves out.
    std::size_t PutSeries(int place, int kind, const DiagramContext& series, bool vertical);
    // Empties the place's series and kind map; the image keeps its picture.
    void ClearPlace(int place);

    // The plotters. DrawCurves draws all series of a place (scales, axes and
    // scroll bar follow series 0); DrawSonogram and DrawTrajectory rebuild
    // the series' cached picture when asked and copy it into the image;
    // DrawSimpleCurve draws one value vector over the indices a .. b with
    // its index ticks in the strip `Words`; DrawImage draws w x h pixels
    // (rows bottom-up) in a hatched frame.
    void DrawCurves(std::vector<DiagramContext>& series, ui::Image& image, ui::ScrollBar& scrollBar,
                    bool vertical);
    void DrawSonogram(DiagramContext& series, ui::Image& image, bool rebuild);
    void DrawTrajectory(DiagramContext& series, ui::Image& image, bool rebuild);
    void DrawSimpleCurve(const std::vector<float>& values, ui::Image& image, int a, int b);
    static void DrawImage(const std::vector<PixelRGB>& pixels, int width, int height,
                          ui::Image& image);

    // Set while a scroll handler redraws: DrawCurves then leaves the scroll
    // bar alone.
    bool scrolling = false;

    // Page 0 "РС"
    ui::Image Speech{"Speech", 996, 265};
    ui::Image Words{"Words", 977, 17};
    ui::ScrollBar Zoom{"Zoom", 0, 1000, 1};
    ui::Button ZoomIn{"ZoomIn", "+"};
    ui::Button ZoomOut{"ZoomOut", "-"};
    ui::Button ZoomAll{"ZoomAll", "[ ]"};
    ui::Image Algo{"Algo", 996, 293};
    // Page 1 "Изображения"
    ui::Image ImageSrc{"ImageSrc", 417, 613};
    ui::Image ImagesRes{"ImagesRes", 430, 613};
    // Page 2 "Спектр"
    ui::Image Signal{"Signal", 998, 273};
    ui::ScrollBar SignalZoom{"SignalZoom", 0, 1000, 1};
    ui::Button SZoomIn{"SZoomIn", "+"};
    ui::Button SZoomOut{"SZoomOut", "-"};
    ui::Button SZoomAll{"SZoomAll", "[ ]"};
    ui::Image Spectrum{"Spectrum", 998, 293};
    // Page 3 "Сонограмма"
    ui::Image CrossSignal{"CrossSignal", 881, 105};
    ui::ScrollBar CrossZoom{"CrossZoom", 0, 1000, 1};
    ui::Image CrossSonogram{"CrossSonogram", 881, 369};
    ui::Image CrossSpectrum{"CrossSpectrum", 113, 369};
    ui::Image CrossTrend{"CrossTrend", 882, 113};
    ui::Button CrossZoomIn{"CrossZoomIn", "+"};
    ui::Button CrossZoomOut{"CrossZoomOut", "-"};
    ui::Button CrossZoomAll{"CrossZoomAll", "[ ]"};
    // Page 4 "Траектория ДП в расстояниях"
    ui::Image DTWPath{"DTWPath", 569, 601};
    ui::Label Label1{"Label1"};
    ui::Image TError{"TError", 417, 185};
    ui::Image DistEnvelope{"DistEnvelope", 417, 105};
    ui::CheckBox TBox{"TBox", "траектория", true};
    ui::Label Label2{"Label2"};
    ui::Label Label3{"Label3"};
    ui::ComboBox DTWDistObj{"DTWDistObj"};
    ui::Label Label4{"Label4"};
    ui::ComboBox DTWDistWord{"DTWDistWord"};
    ui::Label Label5{"Label5"};
    ui::ComboBox DTWDistHyp{"DTWDistHyp"};
    DtwPathPage distPathPage;
    // Page 5 "Траектория ДП"
    ui::Image DTWPathDTW{"DTWPathDTW", 569, 601};
    ui::Label Label6{"Label6"};
    ui::Image TErrorDTW{"TErrorDTW", 417, 185};
    ui::Image DTWEnvelope{"DTWEnvelope", 417, 105};
    ui::CheckBox TBoxD{"TBoxD", "траектория", true};
    ui::Label Label7{"Label7"};
    ui::Label Label8{"Label8"};
    ui::ComboBox DTWObj{"DTWObj"};
    ui::Label Label9{"Label9"};
    ui::ComboBox DTWWord{"DTWWord"};
    ui::Label Label10{"Label10"};
    ui::ComboBox DTWHyp{"DTWHyp"};
    DtwPathPage dtwPathPage;
    // Page 6 "Управление роботом"
    ui::Image Robot{"Robot", 601, 601};
    ui::Image Res{"Res", 313, 209};
    ui::UpDown UpJ1{"UpJ1", 0, 1000, 500};
    ui::UpDown UpJ2{"UpJ2", 0, 1000, 500};
    ui::UpDown UpJ3{"UpJ3", 0, 1000, 500};
    ui::CheckBox PDraw{"PDraw", ""};
    ui::Edit Comm{"Comm"};
    ui::Button Button1{"Button1", "старт"};
    // Page 8 "ФП": the fuzzy sets.
    ui::Image Image1{"Image1", 217, 105};
    ui::Image Image2{"Image2", 217, 105};
    ui::Image Image3{"Image3", 217, 105};
    ui::Image Image4{"Image4", 217, 105};
    ui::Image Image5{"Image5", 217, 105};
    ui::Image Image6{"Image6", 217, 81};
    ui::Image Image7{"Image7", 217, 81};
    ui::Image Image8{"Image8", 217, 73};
    ui::Image Image9{"Image9", 217, 73};
    ui::Image Image10{"Image10", 217, 73};
    ui::Image Image11{"Image11", 217, 73};
    ui::Image Image12{"Image12", 217, 73};
    ui::Image Image13{"Image13", 217, 73};
    ui::Image Image14{"Image14", 217, 73};
    // Image1 .. Image14 by their number less one.
    std::array<ui::Image*, 14> FuzzySetImages() {
        return {&Image1, &Image2,  &Image3,  &Image4,  &Image5,  &Image6,  &Image7,
                &Image8, &Image9, &Image10, &Image11, &Image12, &Image13, &Image14};
    }
    // Page 9 "Уточнение ДП"
    ui::Image Image15{"Image15", 569, 601};
    ui::Image Image16{"Image16", 417, 185};
    ui::RadioButton DTWRefDistOn{"DTWRefDistOn", "Расстояния"};
    ui::RadioButton DTWRefErrOn{"DTWRefErrOn", "Ошибка"};
    ui::GroupBox GroupBox1{"GroupBox1", "", {&DTWRefDistOn, &DTWRefErrOn}};
    ui::Label Label11{"Label11"};
    ui::ComboBox DTWRefObj{"DTWRefObj"};
    ui::Label Label12{"Label12"};
    ui::ComboBox DTWRefWord{"DTWRefWord"};
    ui::Label Label13{"Label13"};
    ui::ComboBox DTWRefHyp{"DTWRefHyp"};
    ui::Label Label14{"Label14"};
    ui::ComboBox DTWRefAreas{"DTWRefAreas"};

    ui::PageControl Diagrams{"Diagrams"};

    // The window bar.
    ui::Button WObjects{"WObjects", ""};
    ui::Button WDict{"WDict", ""};
    ui::Button WText{"WText", ""};
    ui::Button WConsole{"WConsole", ""};
    ui::Button WHelp{"WHelp", ""};
    ui::Button WDiagram{"WDiagram", ""};
    ui::Button WAttach{"WAttach", ""};

    // Place 11: the recorded signal of the dictation form, which shows this
    // image among its own controls. This window never shows it.
    ui::Image DictationSpeech{"Speech", 600, 150};

  private:
    // The three groups of zoom controls, each moving and redrawing its places.
    enum class Group { Speech, Signal, Cross };
    enum ZoomStep { kZoomIn, kZoomOut, kZoomAll };
    std::vector<DiagramContext>& PlaceSeries(int place);
    void MoveGroup(Group group, const std::function<Span(Span, int n)>& move);
    void ZoomGroup(Group group, ZoomStep step);
    void ScrollGroup(Group group);
    void RedrawCurves(int place, bool vertical);
    void RedrawGroup(Group group);
    void SignalMouseDown(int x, int y);
    void CrossSonogramMouseDown(int x, int y);

    std::array<std::vector<DiagramContext>, kPlaceCount> series_;
    std::array<std::map<int, int>, kPlaceCount> kinds_;
};
