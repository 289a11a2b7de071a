#include "diagrams/dia_form.h"

#include <algorithm>
#include <exception>

#include "console/failure.h"
#include "diagrams/zoom.h"

namespace {

constexpr ui::Canvas::Colour kBlack = 0x000000;
constexpr ui::Canvas::Colour kRed = 0xFF0000;

// Redraws ignore failures: the image keeps what it showed.
template <class Draw>
void Quietly(Draw draw) {
    try {
        draw();
    } catch (const std::exception&) {
    }
}

// A line in the image's own pen (black, solid) or in red.
void Line(ui::Image& image, ui::Canvas::Colour colour, int x0, int y0, int x1, int y1) {
    ui::Canvas& canvas = image.Picture();
    canvas.SetPen(colour);
    canvas.SetPenStyle(ui::Canvas::PenStyle::Solid);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
}

}  // namespace

TDiaForm::TDiaForm() : ui::Form("DiaForm", "DiaForm", 0, 0, 1014, 718) {
    Label1.SetCaption("Значения ошибки на траектории:");
    Label6.SetCaption("Значения ошибки на траектории:");
    Label2.SetCaption("Распознанные слова:");
    Label7.SetCaption("Распознанные слова:");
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
    Diagrams.AddPage("TabSheet8", "Фазовый портрет", {});
    {
        const auto images = FuzzySetImages();
        Diagrams.AddPage("TabSheet9", "ФП", {images.begin(), images.end()});
    }
    Diagrams.AddPage("TabSheet10", "Уточнение ДП",
                     {&Image15, &Image16, &GroupBox1, &Label11, &DTWRefObj, &Label12,
                      &DTWRefWord, &Label13, &DTWRefHyp, &Label14, &DTWRefAreas});
    Diagrams.SetActivePage(9);
    AddControls({&Diagrams, &WObjects, &WDict, &WText, &WConsole, &WHelp, &WDiagram, &WAttach});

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
    Signal.OnMouseDown = [this](int x, int y) { SignalMouseDown(x, y); };
    CrossSonogram.OnMouseDown = [this](int x, int y) { CrossSonogramMouseDown(x, y); };
}

DiagramPlace TDiaForm::GetDiagramPlace(int place) {
    struct Where {
        ui::Image* image;
        int page;  // -1: place 11, on the dictation form
        ui::ScrollBar* scrollBar;
    };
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
        if (place <= 8) TakeFocus();
    }
    const auto index = static_cast<std::size_t>(place - 1);
    return {*where.image, series_[index], kinds_[index], *where.scrollBar};
}

void TDiaForm::PutSeries(int place, int kind, const DiagramContext& series, bool vertical) {
    DiagramPlace at = GetDiagramPlace(place);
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
}

void TDiaForm::ClearPlace(int place) {
    if (place < 1 || place > kPlaceCount)
        throw Failure("Такого места для диаграммы не предусмотрено");
    const auto index = static_cast<std::size_t>(place - 1);
    series_[index].clear();
    kinds_[index].clear();
}

std::vector<DiagramContext>& TDiaForm::PlaceSeries(int place) {
    if (place < 1 || place > kPlaceCount)
        throw Failure("Такого места для диаграммы не предусмотрено");
    return series_[static_cast<std::size_t>(place - 1)];
}

// The places a group of zoom controls moves, each with the count it is
// clamped to (values, or frames for the sonogram), and the places it redraws.
void TDiaForm::MoveGroup(Group group, const std::function<Span(Span, int n)>& move) {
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

void TDiaForm::RedrawCurves(int place, bool vertical) {
    Quietly([&] {
        DiagramPlace at = GetDiagramPlace(place);
        DrawCurves(at.series, at.image, at.scrollBar, vertical);
    });
}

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

void TDiaForm::SignalMouseDown(int x, int y) {
    const std::vector<DiagramContext>& signal = PlaceSeries(3);
    const int width = Signal.Width(), height = Signal.Height();
    if (signal.empty() || !(5 < y && y < height - 20 && 20 < x && x < width - 5)) return;
    const DiagramContext& shown = signal[0];
    const auto k = static_cast<std::int64_t>(shown.first + static_cast<double>(x - 20) *
                                                               (shown.last - shown.first) /
                                                               (width - 25));
    const auto count = static_cast<std::int64_t>(shown.values.size());
    for (DiagramContext& series : PlaceSeries(4)) {
        if (series.frames.empty() || count == 0) continue;
        const auto frames = static_cast<std::int64_t>(series.frames.size());
        const auto frame = std::clamp<std::int64_t>(frames * k / count, 0, frames - 1);
        series.currentFrame = static_cast<std::int32_t>(frame);
        series.values = series.frames[static_cast<std::size_t>(frame)];
    }
    RedrawCurves(3, false);
    Quietly([&] { Line(Signal, kBlack, x, 0, x, height - 20); });
    RedrawCurves(4, false);
}

void TDiaForm::CrossSonogramMouseDown(int x, int y) {
    std::vector<DiagramContext>& sonogram = PlaceSeries(5);
    const int width = CrossSonogram.Width(), height = CrossSonogram.Height();
    if (sonogram.empty() || !(5 < y && y < height - 20 && 20 < x && x < width - 5)) return;
    DiagramContext& shown = sonogram[0];
    if (shown.frames.empty()) return;
    const auto frameCount = static_cast<std::int64_t>(shown.frames.size());
    const auto f = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(shown.first + static_cast<double>(x - 20) *
                                                    (shown.last - shown.first) / (width - 25)),
        0, frameCount - 1);
    const auto rows = static_cast<std::int64_t>(shown.frames[0].size());
    const auto band = static_cast<std::int64_t>(static_cast<double>(height - y - 20) * rows /
                                                (height - 20));
    for (DiagramContext& series : PlaceSeries(7)) {
        if (series.frames.empty()) continue;
        const auto frames = static_cast<std::int64_t>(series.frames.size());
        const auto frame = std::clamp<std::int64_t>(frames * f / frameCount, 0, frames - 1);
        series.currentFrame = static_cast<std::int32_t>(frame);
        series.values = series.frames[static_cast<std::size_t>(frame)];
    }
    const auto bandRows = static_cast<std::int64_t>(shown.frames[static_cast<std::size_t>(f)].size());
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
    Quietly([&] {
        DrawSonogram(shown, CrossSonogram, false);
        Line(CrossSonogram, kRed, x, 0, x, height);
        Line(CrossSonogram, kRed, 0, y, width, y);
    });
    RedrawCurves(6, false);
    Quietly([&] { Line(CrossSignal, kBlack, x, 0, x, CrossSignal.Height()); });
    RedrawCurves(7, true);
    Quietly([&] { Line(CrossSpectrum, kBlack, 0, y, CrossSpectrum.Width(), y); });
    RedrawCurves(8, false);
    Quietly([&] { Line(CrossTrend, kBlack, x, 0, x, CrossTrend.Height()); });
}
