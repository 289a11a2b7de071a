// Diagram commands: a speech file's samples, contours, spectra and feature
// vectors drawn as curves, sonograms and trends on the diagram places, and
// the commands that empty a place. Each drawing checks its indices and data
// first, so that a failing command leaves every place as it was.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/name_tables.h"
#include "diagrams/dia_form.h"
#include "dispatch/curve_commands.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/speech_indices.h"

namespace {

constexpr IndexTexts kIndexTexts{"индекс списка за пределами", "индекс файла за пределами"};

using namespace diagram_colours;

// Series kinds of the curves.
constexpr int kSamplesKind = 0;
constexpr int kDiffKind = 1;
constexpr int kEnergyKind = 2;
constexpr int kZeroCrossKind = 3;

TDiaForm& Diagrams(CommandContext& c) { return *c.workspace.diaForm; }

// The word borders as group 0 and the speech borders as group 1, each
// border as its start and end.
void MarkBorders(DiagramContext& series, const WordBorders& borders) {
    for (const IntPairs* pairs : {&borders.wordBorders, &borders.speechBorders}) {
        std::vector<std::int32_t>& group = series.marks.emplace_back();
        for (const auto& [start, end] : *pairs) {
            group.push_back(start);
            group.push_back(end);
        }
    }
}

// The borders "diagram speech" marks: the first attached object, else the
// last one; none when the file has no borders.
const WordBorders* BordersToMark(const SpeechFile& file) {
    for (const auto& borders : file.borders)
        if (borders->attached) return borders.get();
    return file.borders.empty() ? nullptr : file.borders.back().get();
}

// 118, 199, 204, 216, 336 "diagram speech up/down/signal/cross/record".
template <int Place>
void DrawSpeech(CommandContext& c) {
    const SpeechFile& file = FileAt(c, kIndexTexts);
    if (!file.formats.contains(kSampleVectorFormat))
        throw Failure("перед изображением сигнала его требуется конвертировать в вектор сэмплов");
    DiagramContext series = CurveOf(file.samples, kTeal);
    if (const WordBorders* borders = BordersToMark(file)) MarkBorders(series, *borders);
    PutCurve(c, Place, kSamplesKind, series, false);
}

// 155, 203, 208, 220 "diagram borders up/down/signal/cross".
template <int Place>
void DrawBorders(CommandContext& c) {
    const SpeechFile& file = FileAt(c, kIndexTexts);
    const WordBorders& borders =
        SubObjectAt(c, 2, file.borders, "неправильный индекс объекта границ слов");
    if (!file.formats.contains(kSampleVectorFormat))
        throw Failure("РС не содержит сэмплы в формате вектора отсчетов");
    DiagramContext series = CurveOf(file.samples, kTeal);
    MarkBorders(series, borders);
    PutCurve(c, Place, kSamplesKind, series, false);
}

// The contour curves: differentiated samples, energy and crossing contours.
template <auto Objects, int Kind, DiagramColour Colour, int Place>
void DrawContour(CommandContext& c) {
    static constexpr const char* kBadIndex[] = {
        nullptr, "неправильный индекс объекта дифференцированных отсчетов",
        "неправильный индекс объекта энергии", "неправильный индекс объекта обобщенной частоты"};
    const SpeechFile& file = FileAt(c, kIndexTexts);
    const auto& contour = SubObjectAt(c, 2, file.*Objects, kBadIndex[Kind]);
    PutCurve(c, Place, Kind, CurveOf(contour.values, Colour), false);
}

// A frame table of a spectrum or feature object, as the commands name it.
struct FrameSource {
    bool spectrum;            // a Spectrum object, else a Feature object
    std::int32_t type;        // the spectral type the curve and trend require
    FrameTable Spectrum::*spectrumTable;
    FrameTable Feature::*featureTable;
    int kind;
    bool fixedRange;  // to 0 .. 1
};

constexpr FrameSource kRealSpectrum{true, 2, &Spectrum::amplitudeFrames, nullptr, 4, false};
constexpr FrameSource kNormMaxSpectrum{true, 3, &Spectrum::normMaxFrames, nullptr, 5, true};
constexpr FrameSource kNormWordSpectrum{true, 4, &Spectrum::normWordFrames, nullptr, 6, true};
constexpr FrameSource kLogSpectrum{true, 5, &Spectrum::logFrames, nullptr, 7, false};
constexpr FrameSource kFeature{false, 0, nullptr, &Feature::vectors, 8, false};
constexpr FrameSource kNormMaxFeature{false, 0, nullptr, &Feature::normMaxVectors, 9, true};
constexpr FrameSource kNormWordFeature{false, 0, nullptr, &Feature::normWordVectors, 10, true};

// Why a spectrum object has no frames of the type a diagram reads: the
// second line of the failure, naming the missing type and what the object
// holds, so that a complex spectrum not yet converted is told apart from an
// empty object.
std::string MissingSpectrumReason(const Spectrum& spectrum, std::int32_t type) {
    const SpectralTypes names;
    const auto name = [&](std::int32_t code) {
        std::string text = names[static_cast<std::size_t>(code - 1)];
        while (text.ends_with(' ')) text.pop_back();
        return text;
    };
    std::string reason = "в объекте спектра нет: " + name(type);
    if (spectrum.types.empty()) return reason + "; спектр еще не вычислен";
    reason += "; есть: ";
    const char* separator = "";
    for (const std::int32_t present : spectrum.types) {
        if (present < 1 || present > static_cast<std::int32_t>(names.size())) continue;
        reason += separator + name(present);
        separator = ", ";
    }
    if (type == 2 && spectrum.types.contains(1)) {
        reason += "; амплитудный спектр дает convert spectrum из комплексного";
    }
    return reason;
}

// The source's frames after the index checks, the type check where asked
// for, and the check that there are frames.
const FrameTable& FramesOf(CommandContext& c, const FrameSource& source, bool checkType) {
    const SpeechFile& file = FileAt(c, kIndexTexts);
    const FrameTable* frames = nullptr;
    if (source.spectrum) {
        const Spectrum& spectrum =
            SubObjectAt(c, 2, file.spectra, "неправильный индекс объекта спектра");
        if (checkType && !spectrum.types.contains(source.type))
            throw Failure("нет такого типа спектра в данном объекте");
        frames = &(spectrum.*source.spectrumTable);
        if (frames->empty()) {
            throw Failure("спектр пуст, рисовать нечего\n" +
                          MissingSpectrumReason(spectrum, source.type));
        }
    } else {
        const Feature& feature = SubObjectAt(c, 2, file.features, "неправильный индекс объекта ВП");
        frames = &(feature.*source.featureTable);
    }
    if (frames->empty()) throw Failure("ВП пуст, рисовать нечего");
    return *frames;
}

void SetRange(DiagramContext& series, bool fixed) {
    series.fixedRange = fixed;
    if (fixed) {
        series.fixedMax = 1.0f;
        series.fixedMin = 0.0f;
    }
}

// 209-215 "... spectrum" (place 4) and 221-227 "... cross" (place 7, drawn
// with the index axis vertical): frame 0, with all frames attached.
template <const FrameSource& Source, int Place>
void DrawFrameCurve(CommandContext& c) {
    const FrameTable& frames = FramesOf(c, Source, Source.spectrum);
    DiagramContext series = CurveOf(std::vector<float>(frames[0].begin(), frames[0].end()), kGreen);
    series.frames = frames.Rows();
    series.currentFrame = 0;
    SetRange(series, Source.fixedRange);
    PutCurve(c, Place, Source.kind, series, Place == 7);
}

// 228-234 "diagram sonogram ... cross": the whole table on place 5.
template <const FrameSource& Source>
void DrawSonogram(CommandContext& c) {
    const FrameTable& frames = FramesOf(c, Source, false);
    TDiaForm& form = Diagrams(c);
    DiagramPlace place = form.GetDiagramPlace(5);
    form.ClearPlace(5);
    DiagramContext& series = place.series.emplace_back();
    series.frames = frames.Rows();
    series.values.assign(frames[0].begin(), frames[0].end());
    series.currentFrame = 0;
    series.first = 0;
    series.last = static_cast<std::int32_t>(frames.size()) - 1;
    series.fixedRange = Source.fixedRange;
    series.fixedMax = 1.0f;
    series.fixedMin = 0.0f;
    series.color = kBlack;
    form.DrawSonogram(series, place.image, true);
}

// 235-241 "diagram trend ... cross": element 0 of every frame on place 8.
// A frame without elements gives 0.
template <const FrameSource& Source>
void DrawTrend(CommandContext& c) {
    const FrameTable& frames = FramesOf(c, Source, Source.spectrum);
    DiagramContext series;
    for (const std::span<const float> frame : frames)
        series.values.push_back(frame.empty() ? 0.0f : frame[0]);
    series.frames = frames.Rows();
    series.currentFrame = 0;
    series.first = 0;
    series.last = static_cast<std::int32_t>(frames.size()) - 1;
    SetRange(series, Source.fixedRange);
    series.color = kGreen;
    PutCurve(c, 8, Source.kind, series, false);
}

template <int Place>
void CleanPlace(CommandContext& c) {
    Diagrams(c).ClearPlace(Place);
}

}  // namespace

void RegisterDiagramCommands(Dispatcher& d) {
    d.Register(118, DrawSpeech<1>);
    d.Register(199, DrawSpeech<2>);
    d.Register(204, DrawSpeech<3>);
    d.Register(216, DrawSpeech<6>);
    d.Register(336, DrawSpeech<11>);

    d.Register(155, DrawBorders<1>);
    d.Register(203, DrawBorders<2>);
    d.Register(208, DrawBorders<3>);
    d.Register(220, DrawBorders<6>);

    constexpr auto kDiffs = &SpeechFile::diffs;
    constexpr auto kEnergies = &SpeechFile::energies;
    constexpr auto kZeroCrosses = &SpeechFile::zeroCrosses;
    d.Register(122, DrawContour<kDiffs, kDiffKind, kPurple, 1>);
    d.Register(200, DrawContour<kDiffs, kDiffKind, kPurple, 2>);
    d.Register(205, DrawContour<kDiffs, kDiffKind, kPurple, 3>);
    d.Register(217, DrawContour<kDiffs, kDiffKind, kPurple, 6>);
    d.Register(125, DrawContour<kEnergies, kEnergyKind, kRed, 1>);
    d.Register(201, DrawContour<kEnergies, kEnergyKind, kRed, 2>);
    d.Register(206, DrawContour<kEnergies, kEnergyKind, kRed, 3>);
    d.Register(218, DrawContour<kEnergies, kEnergyKind, kRed, 6>);
    d.Register(131, DrawContour<kZeroCrosses, kZeroCrossKind, kTeal, 1>);
    d.Register(202, DrawContour<kZeroCrosses, kZeroCrossKind, kTeal, 2>);
    d.Register(207, DrawContour<kZeroCrosses, kZeroCrossKind, kTeal, 3>);
    d.Register(219, DrawContour<kZeroCrosses, kZeroCrossKind, kTeal, 6>);

    d.Register(209, DrawFrameCurve<kRealSpectrum, 4>);
    d.Register(210, DrawFrameCurve<kNormMaxSpectrum, 4>);
    d.Register(211, DrawFrameCurve<kNormWordSpectrum, 4>);
    d.Register(212, DrawFrameCurve<kLogSpectrum, 4>);
    d.Register(213, DrawFrameCurve<kFeature, 4>);
    d.Register(214, DrawFrameCurve<kNormMaxFeature, 4>);
    d.Register(215, DrawFrameCurve<kNormWordFeature, 4>);
    d.Register(221, DrawFrameCurve<kRealSpectrum, 7>);
    d.Register(222, DrawFrameCurve<kNormMaxSpectrum, 7>);
    d.Register(223, DrawFrameCurve<kNormWordSpectrum, 7>);
    d.Register(224, DrawFrameCurve<kLogSpectrum, 7>);
    d.Register(225, DrawFrameCurve<kFeature, 7>);
    d.Register(226, DrawFrameCurve<kNormMaxFeature, 7>);
    d.Register(227, DrawFrameCurve<kNormWordFeature, 7>);

    d.Register(228, DrawSonogram<kRealSpectrum>);
    d.Register(229, DrawSonogram<kNormMaxSpectrum>);
    d.Register(230, DrawSonogram<kNormWordSpectrum>);
    d.Register(231, DrawSonogram<kLogSpectrum>);
    d.Register(232, DrawSonogram<kFeature>);
    d.Register(233, DrawSonogram<kNormMaxFeature>);
    d.Register(234, DrawSonogram<kNormWordFeature>);
    d.Register(235, DrawTrend<kRealSpectrum>);
    d.Register(236, DrawTrend<kNormMaxSpectrum>);
    d.Register(237, DrawTrend<kNormWordSpectrum>);
    d.Register(238, DrawTrend<kLogSpectrum>);
    d.Register(239, DrawTrend<kFeature>);
    d.Register(240, DrawTrend<kNormMaxFeature>);
    d.Register(241, DrawTrend<kNormWordFeature>);

    d.Register(242, CleanPlace<1>);
    d.Register(243, CleanPlace<2>);
    d.Register(244, CleanPlace<3>);
    d.Register(245, CleanPlace<4>);
    d.Register(246, CleanPlace<6>);
    d.Register(247, CleanPlace<5>);
    d.Register(248, CleanPlace<7>);
    d.Register(249, CleanPlace<8>);
    d.Register(342, CleanPlace<11>);
}
