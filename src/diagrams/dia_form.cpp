/*
 * Builds and drives the diagram window: a ten-page tab control whose images serve as numbered
 * diagram places, plus the window bar. Each place from 1 to kPlaceCount maps to an image, the page
 * holding it and the scroll bar that pans it. Each place also keeps a list of series and a map
 * from series kind to position in that list, which PutSeries keeps in step and ClearPlace empties.
 * The zoom buttons and scroll bars of three groups (speech, signal, cross) move the shown span of
 * every series in the group's places, then redraw them. Clicks on the signal and on the sonogram
 * pick the frame or band under the pointer, load it into the linked places and mark it with lines.
 */
#include "diagrams/dia_form.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "console/failure.h"
#include "diagrams/zoom.h"
#include "ui/look.h"

namespace {

using namespace ui::paint;

// Redraws ignore failures: the image keeps what it showed.
template <class Draw>
void Quietly(Draw draw) {
    // Only std::exception is swallowed; anything else thrown still leaves the redraw.
    try {
        draw();
    } catch (const std::exception&) {
    }
}

// A line in the image's own pen (black, solid) or in red.
void Line(ui::Image& image, ui::Canvas::Colour colour, int x0, int y0, int x1, int y1) {
    // Pen colour and style are set on every call, so a line never takes over what an earlier
    // drawing left on the canvas, such as a red crosshair.
    ui::Canvas& canvas = image.Picture();
    canvas.SetPen(colour);
    canvas.SetPenStyle(ui::Canvas::PenStyle::Solid);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
}

// The window's controls where they stand. The page control spans the
// client area's width at the top; each page's client area is 998 x 613, the
// window bar lies below the pages. The controls write in the desktop's
// dialog face, the labels in a 16-pixel bold one.
const ui::Font kLabelFont{"MS Sans Serif", 16, true};

// A label's look: its position with no size given, in the bold label face.
ui::Look Label(int left, int top) { return ui::At(left, top).With(kLabelFont); }

// Looks by control name, applied once in the constructor. The window's own entry gives the
// 11-pixel dialog face, and the page control is docked at the top at 1006 x 641.
const ui::StatedLook kLooks[] = {
    {"DiaForm", ui::Unplaced().With({"MS Sans Serif", 11})},
    {"Diagrams", ui::Along(ui::Align::Top, 1006, 641)},
    // "РС"
    {"Speech", ui::At(0, 0, 996, 265)},
    {"Words", ui::At(0, 264, 977, 17)},
    {"Zoom", ui::At(0, 280, 961, 16)},
    {"ZoomIn", ui::At(0, 296, 33, 22)},
    {"ZoomOut", ui::At(40, 296, 33, 22)},
    {"ZoomAll", ui::At(80, 296, 33, 22)},
    {"Algo", ui::At(0, 320, 996, 293)},
    // "Изображения"
    {"ImageSrc", ui::At(0, 0, 417, 613)},
    {"ImagesRes", ui::At(568, 0, 430, 613)},
    // "Спектр"
    {"Signal", ui::At(0, 0, 998, 273)},
    {"SignalZoom", ui::At(-1, 280, 962, 16)},
    {"SZoomIn", ui::At(0, 296, 33, 22)},
    {"SZoomOut", ui::At(40, 296, 33, 22)},
    {"SZoomAll", ui::At(80, 296, 33, 22)},
    {"Spectrum", ui::At(0, 320, 998, 293)},
    // "Сонограмма": the signal, the sonogram and the trend share their left
    // edge, the frame curve stands left of the sonogram at its height.
    {"CrossSignal", ui::At(119, 0, 881, 105)},
    {"CrossZoom", ui::At(120, 104, 881, 16)},
    {"CrossSonogram", ui::At(119, 120, 881, 369)},
    {"CrossSpectrum", ui::At(0, 120, 113, 369)},
    {"CrossTrend", ui::At(119, 496, 882, 113)},
    {"CrossZoomIn", ui::At(0, 96, 33, 22)},
    {"CrossZoomOut", ui::At(32, 96, 33, 22)},
    {"CrossZoomAll", ui::At(64, 96, 33, 22)},
    // "Траектория ДП в расстояниях": the matrix on the left; on the right the
    // error over the path under its label, the warped signal, then the
    // check box and the three lists, each under its label.
    {"DTWPath", ui::At(0, 8, 569, 601)},
    {"Label1", Label(576, 8)},
    {"TError", ui::At(576, 32, 417, 185)},
    {"DistEnvelope", ui::At(576, 224, 417, 105)},
    {"TBox", ui::At(576, 344, 121, 17)},
    {"Label2", Label(576, 376)},
    {"Label3", Label(576, 408)},
    {"DTWDistObj", ui::At(576, 432, 417, 21)},
    {"Label4", Label(576, 464)},
    {"DTWDistWord", ui::At(576, 488, 417, 21)},
    {"Label5", Label(576, 520)},
    {"DTWDistHyp", ui::At(576, 544, 417, 21)},
    // "Траектория ДП": as the page before.
    {"DTWPathDTW", ui::At(0, 8, 569, 601)},
    {"Label6", Label(576, 8)},
    {"TErrorDTW", ui::At(576, 32, 417, 185)},
    {"DTWEnvelope", ui::At(576, 224, 417, 105)},
    {"TBoxD", ui::At(576, 344, 121, 17)},
    {"Label7", Label(576, 376)},
    {"Label8", Label(576, 408)},
    {"DTWObj", ui::At(576, 432, 417, 21)},
    {"Label9", Label(576, 464)},
    {"DTWWord", ui::At(576, 488, 417, 21)},
    {"Label10", Label(576, 520)},
    {"DTWHyp", ui::At(576, 544, 417, 21)},
    // "Управление роботом": the arm on the left; right of it the joints'
    // arrows, the trace box and the spare picture; the instruction and its
    // start button at the bottom.
    {"Robot", ui::At(0, 8, 601, 601)},
    {"UpJ1", ui::At(656, 32, 17, 49)},
    {"UpJ2", ui::At(656, 88, 17, 49)},
    {"UpJ3", ui::At(656, 144, 17, 49)},
    {"PDraw", ui::At(616, 208, 17, 17)},
    {"Res", ui::At(616, 240, 313, 209)},
    {"Comm", ui::At(616, 584, 233, 21)},
    {"Button1", ui::At(856, 584, 75, 25).With(kLabelFont)},
    // "ФП": the fuzzy sets in three columns, offset, lever arm and turn.
    {"Image1", ui::At(8, 8, 217, 105)},
    {"Image2", ui::At(8, 121, 217, 105)},
    {"Image3", ui::At(8, 234, 217, 105)},
    {"Image4", ui::At(8, 347, 217, 105)},
    {"Image5", ui::At(8, 460, 217, 105)},
    {"Image6", ui::At(233, 8, 217, 81)},
    {"Image7", ui::At(233, 97, 217, 81)},
    {"Image8", ui::At(458, 8, 217, 73)},
    {"Image9", ui::At(458, 89, 217, 73)},
    {"Image10", ui::At(458, 170, 217, 73)},
    {"Image11", ui::At(458, 251, 217, 73)},
    {"Image12", ui::At(458, 332, 217, 73)},
    {"Image13", ui::At(458, 413, 217, 73)},
    {"Image14", ui::At(458, 494, 217, 73)},
    // "Уточнение ДП": laid out as the DTW pages, the group box of the two
    // radio buttons where those have the warped signal.
    {"Image15", ui::At(0, 8, 569, 601)},
    {"Image16", ui::At(576, 32, 417, 185)},
    {"GroupBox1", ui::At(576, 224, 417, 73)},
    {"DTWRefDistOn", ui::At(16, 20, 150, 17)},
    {"DTWRefErrOn", ui::At(16, 44, 150, 17)},
    {"Label11", Label(576, 312)},
    {"DTWRefObj", ui::At(576, 336, 417, 21)},
    {"Label12", Label(576, 368)},
    {"DTWRefWord", ui::At(576, 392, 417, 21)},
    {"Label13", Label(576, 424)},
    {"DTWRefHyp", ui::At(576, 448, 417, 21)},
    {"Label14", Label(576, 480)},
    {"DTWRefAreas", ui::At(576, 504, 417, 21)},
    // The window bar.
    {"WObjects", ui::At(0, 648, 41, 33)},
    {"WDict", ui::At(40, 648, 41, 33)},
    {"WText", ui::At(80, 648, 41, 33)},
    {"WConsole", ui::At(120, 648, 41, 33)},
    {"WHelp", ui::At(160, 648, 41, 33)},
    {"WDiagram", ui::At(200, 648, 41, 33)},
    {"WAttach", ui::At(240, 648, 41, 33)},
};

}  // namespace

// The window is 1014 x 718 at the origin. The order of AddPage fixes the page indices that
// GetDiagramPlace activates: 0 is "РС", 2 "Спектр", 3 "Сонограмма", and 4 and 5 the two DTW path
// pages. SetActivePage(9) leaves "Уточнение ДП" on top at start.
TDiaForm::TDiaForm() : ui::Form("DiaForm", "DiaForm", 0, 0, 1014, 718) {
    Label1.SetCaption("Значения ошибки на траектории:");
    Label6.SetCaption("Значения ошибки на траектории:");
    Label2.SetCaption("Распознанные слова:");
    Label7.SetCaption("Распознанные слова:");
    // The three DTW-style pages share the captions of their object, word and hypothesis lists.
    for (ui::Label* label : {&Label3, &Label8, &Label11}) label->SetCaption("Объекты:");
    for (ui::Label* label : {&Label4, &Label9, &Label12}) label->SetCaption("Слова:");
    for (ui::Label* label : {&Label5, &Label10, &Label13}) label->SetCaption("Гипотезы:");
    Label14.SetCaption("Участки сравнения");

    Diagrams.AddPage("TabSheet1", "РС",
                     {&Speech, &Words, &Zoom, &ZoomIn, &ZoomOut, &ZoomAll, &Algo});
    Diagrams.AddPage("TabSheet2", "Изображения", {&ImageSrc, &ImagesRes});
    Diagrams.AddPage("TabSheet3", "Спектр",
                     {&Signal, &SignalZoom, &SZoomIn, &SZoomOut, &SZoomAll, &Spectrum});
    Diagrams.AddPage("TabSheet4", "Сонограмма",
                     {&CrossZoomIn, &CrossZoomOut, &CrossZoomAll, &CrossSignal, &CrossZoom,
                      &CrossSpectrum, &CrossSonogram, &CrossTrend});
    Diagrams.AddPage("TabSheet5", "Траектория ДП в расстояниях",
                     {&DTWPath, &Label1, &TError, &DistEnvelope, &TBox, &Label2, &Label3,
                      &DTWDistObj, &Label4, &DTWDistWord, &Label5, &DTWDistHyp});
    Diagrams.AddPage("TabSheet6", "Траектория ДП",
                     {&DTWPathDTW, &Label6, &TErrorDTW, &DTWEnvelope, &TBoxD, &Label7, &Label8,
                      &DTWObj, &Label9, &DTWWord, &Label10, &DTWHyp});
    Diagrams.AddPage("TabSheet7", "Управление роботом",
                     {&Robot, &Res, &UpJ1, &UpJ2, &UpJ3, &PDraw, &Comm, &Button1});
    // The phase-portrait page gets no controls.
    Diagrams.AddPage("TabSheet8", "Фазовый портрет", {});
    {
        // The fuzzy-set images fill page "ФП"; the block limits `images` to this call.
        const auto images = FuzzySetImages();
        Diagrams.AddPage("TabSheet9", "ФП", {images.begin(), images.end()});
    }
    Diagrams.AddPage("TabSheet10", "Уточнение ДП",
                     {&Image15, &Image16, &GroupBox1, &Label11, &DTWRefObj, &Label12,
                      &DTWRefWord, &Label13, &DTWRefHyp, &Label14, &DTWRefAreas});
    Diagrams.SetActivePage(9);
    // Only the page control and the window-bar buttons are direct controls of the form; every
    // other control sits on a page.
    AddControls({&Diagrams, &WObjects, &WDict, &WText, &WConsole, &WHelp, &WDiagram, &WAttach});
    // The looks are applied once every control stands on its page or on the form.
    ui::ApplyLooks(*this, kLooks);

    // Each zoom group has in, out and all buttons and a scroll bar. Both routes move the spans of
    // every series in the group's places and then redraw the group.
    ZoomIn.OnClick = [this] { ZoomGroup(Group::Speech, kZoomIn); };
    ZoomOut.OnClick = [this] { ZoomGroup(Group::Speech, kZoomOut); };
    ZoomAll.OnClick = [this] { ZoomGroup(Group::Speech, kZoomAll); };
    Zoom.OnScroll = [this] { ScrollGroup(Group::Speech); };
    SZoomIn.OnClick = [this] { ZoomGroup(Group::Signal, kZoomIn); };
    SZoomOut.OnClick = [this] { ZoomGroup(Group::Signal, kZoomOut); };
    SZoomAll.OnClick = [this] { ZoomGroup(Group::Signal, kZoomAll); };
    SignalZoom.OnScroll = [this] { ScrollGroup(Group::Signal); };
    CrossZoomIn.OnClick = [this] { ZoomGroup(Group::Cross, kZoomIn); };
    CrossZoomOut.OnClick = [this] { ZoomGroup(Group::Cross, kZoomOut); };
    CrossZoomAll.OnClick = [this] { ZoomGroup(Group::Cross, kZoomAll); };
    CrossZoom.OnScroll = [this] { ScrollGroup(Group::Cross); };
    // Clicks on the signal and on the sonogram change the frame that the linked places show.
    Signal.OnMouseDown = [this](int x, int y) { SignalMouseDown(x, y); };
    CrossSonogram.OnMouseDown = [this](int x, int y) { CrossSonogramMouseDown(x, y); };
}

// Maps a place to its image, page and scroll bar, together with its series list and kind map; a
// place outside 1..kPlaceCount throws Failure. For example, place 5 reads places[4]: CrossSonogram
// on page 3 with CrossZoom. The window is shown and brought forward, page 3 is activated, and
// focus is taken because 5 <= 8. Place 11 (DictationSpeech, page -1) lies on the dictation form,
// so this window is neither shown nor switched for it.
DiagramPlace TDiaForm::GetDiagramPlace(int place) {
    struct Where {
        ui::Image* image;
        int page;  // -1: place 11, on the dictation form
        ui::ScrollBar* scrollBar;
    };
    // Entry i describes place i + 1; the DTW pages hold places 9, 10 and 12 to 15, which all pan
    // with CrossZoom.
    const Where places[kPlaceCount] = {
        {&Speech, 0, &Zoom},           {&Algo, 0, &Zoom},
        {&Signal, 2, &SignalZoom},     {&Spectrum, 2, &SignalZoom},
        {&CrossSonogram, 3, &CrossZoom}, {&CrossSignal, 3, &CrossZoom},
        {&CrossSpectrum, 3, &CrossZoom}, {&CrossTrend, 3, &CrossZoom},
        {&DTWPath, 4, &CrossZoom},     {&DTWPathDTW, 5, &CrossZoom},
        {&DictationSpeech, -1, &CrossZoom}, {&TError, 4, &CrossZoom},
        {&TErrorDTW, 5, &CrossZoom},   {&DistEnvelope, 4, &CrossZoom},
        {&DTWEnvelope, 5, &CrossZoom},
    };
    if (place < 1 || place > kPlaceCount)
        throw Failure("Такого места для диаграммы не предусмотрено");
    const Where& where = places[place - 1];
    if (where.page >= 0) {
        Show();
        BringToFront();
        Diagrams.SetActivePage(where.page);
        // Only places 1 to 8 take the keyboard focus.
        if (place <= 8) TakeFocus();
    }
    const auto index = static_cast<std::size_t>(place - 1);
    return {*where.image, series_[index], kinds_[index], *where.scrollBar};
}

// Shows a series at a place, replacing any series of the same kind, redraws the place and returns
// how many of the new series' values are NaN or infinite.
std::size_t TDiaForm::PutSeries(int place, int kind, const DiagramContext& series, bool vertical) {
    DiagramPlace at = GetDiagramPlace(place);
    // Drops the old series of this kind and shifts later positions down one. For example, with
    // kinds {1:0, 2:1, 3:2}, putting kind 2 again erases series 1, turns kind 3 into position 1
    // and then appends, giving {1:0, 3:1, 2:2}. A kind thus stands at most once in a place, and
    // the newest series is last in the list.
    if (const auto found = at.kinds.find(kind); found != at.kinds.end()) {
        const int position = found->second;
        at.series.erase(at.series.begin() + position);
        at.kinds.erase(found);
        for (auto& entry : at.kinds)
            if (entry.second > position) --entry.second;
    }
    at.series.push_back(series);
    at.kinds[kind] = static_cast<int>(at.series.size()) - 1;
    DrawCurves(at.series, at.image, at.scrollBar, vertical);
    return static_cast<std::size_t>(
        std::count_if(series.values.begin(), series.values.end(),
                      [](float value) { return !std::isfinite(value); }));
}

// Empties the place's series and kinds without redrawing or showing the window.
void TDiaForm::ClearPlace(int place) {
    if (place < 1 || place > kPlaceCount)
        throw Failure("Такого места для диаграммы не предусмотрено");
    const auto index = static_cast<std::size_t>(place - 1);
    series_[index].clear();
    kinds_[index].clear();
}

// Reaches a place's series without showing the window or switching pages, unlike GetDiagramPlace.
std::vector<DiagramContext>& TDiaForm::PlaceSeries(int place) {
    if (place < 1 || place > kPlaceCount)
        throw Failure("Такого места для диаграммы не предусмотрено");
    return series_[static_cast<std::size_t>(place - 1)];
}

// The places a group of zoom controls moves, each with the count it is
// clamped to (values, or frames for the sonogram), and the places it redraws.
void TDiaForm::MoveGroup(Group group, const std::function<Span(Span, int n)>& move) {
    // Applies `move` to each series of a place, with that series' value count as the limit.
    auto moveCurves = [&](int place) {
        for (DiagramContext& series : PlaceSeries(place)) {
            const Span span = move({series.first, series.last},
                                   static_cast<int>(series.values.size()));
            series.first = span.first;
            series.last = span.last;
        }
    };
    switch (group) {
        case Group::Speech:
            moveCurves(1);
            moveCurves(2);
            break;
        case Group::Signal:
            moveCurves(3);
            moveCurves(4);
            break;
        // The sonogram at place 5 is limited by its frame count, since its horizontal axis counts
        // frames; places 6 and 8 are limited by their value counts.
        case Group::Cross:
            moveCurves(6);
            moveCurves(8);
            for (DiagramContext& series : PlaceSeries(5)) {
                const Span span = move({series.first, series.last},
                                       static_cast<int>(series.frames.size()));
                series.first = span.first;
                series.last = span.last;
            }
            break;
    }
}

// "All" resets each span to the whole series, through WholeCrossSeries for the cross group and
// WholeSeries otherwise.
void TDiaForm::ZoomGroup(Group group, ZoomStep step) {
    MoveGroup(group, [&](Span span, int n) {
        switch (step) {
            case kZoomIn:
                return ZoomedIn(span, n);
            case kZoomOut:
                return ZoomedOut(span, n);
            case kZoomAll:
                break;
        }
        return group == Group::Cross ? WholeCrossSeries(n) : WholeSeries(n);
    });
    RedrawGroup(group);
}

// A scroll derives each new span from the bar's position, page size and maximum alone; the old
// span is ignored. `scrolling` is true only while the group redraws, so drawing code that reads it
// can tell a scroll from any other redraw.
void TDiaForm::ScrollGroup(Group group) {
    const ui::ScrollBar& bar = group == Group::Speech   ? Zoom
                               : group == Group::Signal ? SignalZoom
                                                        : CrossZoom;
    MoveGroup(group, [&](Span, int n) {
        return Scrolled(bar.Position(), bar.PageSize(), bar.Max(), n);
    });
    scrolling = true;
    RedrawGroup(group);
    scrolling = false;
}

// Any failure is swallowed, including an unknown place. Through GetDiagramPlace, each redraw also
// brings this window forward and switches to the place's page.
void TDiaForm::RedrawCurves(int place, bool vertical) {
    Quietly([&] {
        DiagramPlace at = GetDiagramPlace(place);
        DrawCurves(at.series, at.image, at.scrollBar, vertical);
    });
}

// In the cross group, the spectrum at place 7 is drawn vertically. The sonogram is redrawn from
// its first series only, and is skipped when the place holds none.
void TDiaForm::RedrawGroup(Group group) {
    switch (group) {
        case Group::Speech:
            RedrawCurves(1, false);
            RedrawCurves(2, false);
            break;
        case Group::Signal:
            RedrawCurves(3, false);
            RedrawCurves(4, false);
            break;
        case Group::Cross:
            RedrawCurves(6, false);
            RedrawCurves(7, true);
            Quietly([&] {
                DiagramPlace at = GetDiagramPlace(5);
                if (!at.series.empty()) DrawSonogram(at.series[0], at.image, true);
            });
            RedrawCurves(8, false);
            break;
    }
}

// Only clicks inside the plot margins count: more than 20 pixels from the left, 5 from the right
// and the top, and 20 from the bottom.
void TDiaForm::SignalMouseDown(int x, int y) {
    const std::vector<DiagramContext>& signal = PlaceSeries(3);
    const int width = Signal.Width(), height = Signal.Height();
    if (signal.empty() || !(5 < y && y < height - 20 && 20 < x && x < width - 5)) return;
    const DiagramContext& shown = signal[0];
    // Maps x linearly onto the shown span, so that x = 20 gives `first` and x = width - 5 gives
    // `last`. For example, with width 998, first 0 and last 9730, x = 506 gives 486 * 9730 / 973 =
    // 4860.
    const auto k = static_cast<std::int64_t>(shown.first + static_cast<double>(x - 20) *
                                                               (shown.last - shown.first) /
                                                               (width - 25));
    const auto count = static_cast<std::int64_t>(shown.values.size());
    for (DiagramContext& series : PlaceSeries(4)) {
        if (series.frames.empty() || count == 0) continue;
        const auto frames = static_cast<std::int64_t>(series.frames.size());
        // The spectrum frame is taken in proportion to the clicked sample and clamped to the
        // frames there are. For example, with 100 frames, 10000 samples and k = 4860, frame = 100
        // * 4860 / 10000 = 48.
        const auto frame = std::clamp<std::int64_t>(frames * k / count, 0, frames - 1);
        series.currentFrame = static_cast<std::int32_t>(frame);
        series.values = series.frames[static_cast<std::size_t>(frame)];
    }
    // The signal is redrawn before its cursor line is drawn, so the line stays on top; the
    // spectrum at place 4 is redrawn with its new frame last.
    RedrawCurves(3, false);
    Quietly([&] { Line(Signal, kBlack, x, 0, x, height - 20); });
    RedrawCurves(4, false);
}

// A click on the sonogram chooses a frame by x and a band by y, then updates the frequency profile
// at place 7 and the trend at place 8.
void TDiaForm::CrossSonogramMouseDown(int x, int y) {
    std::vector<DiagramContext>& sonogram = PlaceSeries(5);
    const int width = CrossSonogram.Width(), height = CrossSonogram.Height();
    if (sonogram.empty() || !(5 < y && y < height - 20 && 20 < x && x < width - 5)) return;
    DiagramContext& shown = sonogram[0];
    if (shown.frames.empty()) return;
    const auto frameCount = static_cast<std::int64_t>(shown.frames.size());
    // Same x mapping as for the signal, clamped to the sonogram's frame count.
    const auto f = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(shown.first + static_cast<double>(x - 20) *
                                                    (shown.last - shown.first) / (width - 25)),
        0, frameCount - 1);
    const auto rows = static_cast<std::int64_t>(shown.frames[0].size());
    // Bands are counted up from the bottom margin, so y = height - 20 gives band 0. For example,
    // with height 369, 128 rows and y = 189, band = 160 * 128 / 349 = 58.
    const auto band = static_cast<std::int64_t>(static_cast<double>(height - y - 20) * rows /
                                                (height - 20));
    // Each profile at place 7 shows the frame proportional to f within its own frame count.
    for (DiagramContext& series : PlaceSeries(7)) {
        if (series.frames.empty()) continue;
        const auto frames = static_cast<std::int64_t>(series.frames.size());
        const auto frame = std::clamp<std::int64_t>(frames * f / frameCount, 0, frames - 1);
        series.currentFrame = static_cast<std::int32_t>(frame);
        series.values = series.frames[static_cast<std::size_t>(frame)];
    }
    // The band is scaled by the row count of the clicked frame.
    const auto bandRows = static_cast<std::int64_t>(shown.frames[static_cast<std::size_t>(f)].size());
    // Each trend at place 8 becomes the chosen element of every frame over time, with 0 where a
    // frame is shorter. For example, with 64 elements, band 58 and 128 rows, element = 64 * 58 /
    // 128 = 29.
    for (DiagramContext& series : PlaceSeries(8)) {
        if (series.frames.empty() || bandRows == 0) continue;
        const auto elements = static_cast<std::int64_t>(series.frames[0].size());
        const auto element = std::clamp<std::int64_t>(elements * band / bandRows, 0,
                                                      std::max<std::int64_t>(elements - 1, 0));
        series.currentFrame = static_cast<std::int32_t>(element);
        series.values.clear();
        for (const std::vector<float>& frame : series.frames)
            series.values.push_back(static_cast<std::size_t>(element) < frame.size()
                                        ? frame[static_cast<std::size_t>(element)]
                                        : 0.0f);
    }
    // The sonogram is repainted, with false here where RedrawGroup passes true, and then gets a
    // red crosshair through the click point.
    Quietly([&] {
        DrawSonogram(shown, CrossSonogram, false);
        Line(CrossSonogram, kRed, x, 0, x, height);
        Line(CrossSonogram, kRed, 0, y, width, y);
    });
    // Each linked place is redrawn before its black marker: a vertical line at x on the signal and
    // the trend, and a horizontal line at y on the frame curve.
    RedrawCurves(6, false);
    Quietly([&] { Line(CrossSignal, kBlack, x, 0, x, CrossSignal.Height()); });
    RedrawCurves(7, true);
    Quietly([&] { Line(CrossSpectrum, kBlack, 0, y, CrossSpectrum.Width(), y); });
    RedrawCurves(8, false);
    Quietly([&] { Line(CrossTrend, kBlack, x, 0, x, CrossTrend.Height()); });
}
