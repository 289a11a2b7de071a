// Time-series commands: the time-series lists with their series and the
// series' fractal-dimension objects, the runs of the fractal-dimension
// estimator and of the differential-equation model, and the diagrams of
// series and fractal dimensions.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/de_reactor.h"
#include "analysis/fractal_dimension_estimator.h"
#include "analysis/time_series.h"
#include "diagrams/dia_form.h"
#include "dispatch/curve_commands.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/family_template.h"
#include "dispatch/speech_indices.h"

namespace {

// The time-series lists as a family of the template. No name of theirs
// enters a composed command line.
struct TimeSeriesLists {
    static constexpr auto kLists = &Workspace::timeSeriesLists;
    static constexpr const char* kHeader = "состав объекта serie:";
    static void Refresh(Workspace& workspace) { RefreshTimeSeriesListGrid(workspace); }
    static void Erase(Workspace& workspace, std::int32_t index) {
        EraseTimeSeriesList(workspace, index);
    }
    template <class T>
    static void CheckName(const std::string&) {}
};

// The four commands of the fractal-dimension objects of a series: the list
// is the first integer, the series the second, the object the third.
struct SeriesFracdims {
    static TimeSeries& Series(CommandContext& c, const Shape& shape) {
        return Element(FamilyList<TimeSeriesLists>(c, shape.list).series, c.integers[1],
                       shape.object);
    }
    static void ShowAll(CommandContext& c) {
        PrintNames(c, "состав объекта timeseries:", Series(c, kShowAll).fracdims);
    }
    static void Create(CommandContext& c) {
        Append(c, Series(c, kCreate).fracdims, TimeSeriesLists::Refresh);
    }
    static void State(CommandContext& c) {
        std::vector<std::string> lines;
        Element(Series(c, kState).fracdims, c.integers[2], kState.subObject).Info(lines);
        PrintLines(c, lines);
    }
    static void Dismiss(CommandContext& c) {
        auto& objects = Series(c, kDismiss).fracdims;
        Element(objects, c.integers[2], kDismiss.subObject);
        Remove(c, objects, c.integers[2], TimeSeriesLists::Refresh);
    }
};

// 484 "fractalize data": the estimator makes every check.
void FractalizeData(CommandContext& c) {
    c.workspace.fractalDimensionEstimator->Fractalize(c.workspace, c.integers[0], c.integers[1],
                                                      c.integers[2], c.integers[3],
                                                      c.workspace.progressController.get());
}

// 500 "integrate de timeseries"
void IntegrateModel(CommandContext& c) {
    TimeSeries& series =
        Element(Element(c.workspace.timeSeriesLists, c.integers[0], "неверный индекс списка")
                    .series,
                c.integers[1], "неверный индекс объекта");
    c.workspace.deReactor->Integrate(series, c.workspace.progressController.get());
    // The finite part of a solution that overflowed is kept: said, not
    // refused, as the model takes any parameters.
    if (series.samples.size() < DEReactor::kSampleCount)
        c.console().Print("решение перестало быть конечным на отсчете " +
                          std::to_string(series.samples.size()) +
                          ", в последовательности оставлены отсчеты до него");
}

// The series kinds and colours of the fractal-dimension and series curves.
constexpr int kFracdimKind = 11;
constexpr int kSeriesKind = 12;
using namespace diagram_colours;

constexpr const char* kBadList = "индекс списка за пределами";
constexpr const char* kBadFracdim = "неправильный индекс объекта фрактальной размерности";

void Plot(CommandContext& c, int place, int kind, const std::vector<float>& values,
          DiagramColour colour) {
    PutCurve(c, place, kind, CurveOf(values, colour), false);
}

const TimeSeries& SeriesAt(CommandContext& c) {
    return SubObjectAt(c, 1, SubObjectAt(c, 0, c.workspace.timeSeriesLists, kBadList).series,
                       "индекс объекта за пределами");
}

// 485 "diagram fractaldim speech down", on place 2.
void DrawSpeechFracdim(CommandContext& c) {
    const SpeechFile& file = FileAt(c, {kBadList, "индекс файла за пределами"});
    Plot(c, 2, kFracdimKind, SubObjectAt(c, 2, file.fracdims, kBadFracdim).values, kGreen);
}

// 486 "diagram fractaldim timeseries down", on place 2.
void DrawSeriesFracdim(CommandContext& c) {
    Plot(c, 2, kFracdimKind, SubObjectAt(c, 2, SeriesAt(c).fracdims, kBadFracdim).values, kGreen);
}

// 487 "diagram timeseries up", on place 1.
void DrawSeries(CommandContext& c) { Plot(c, 1, kSeriesKind, SeriesAt(c).samples, kBlack); }

}  // namespace

void RegisterTimeSeriesCommands(Dispatcher& d) {
    d.Register(
        460, [](CommandContext& c) { SaveTimeSeriesList(c.workspace, c.texts[0], c.integers[0]); });
    d.Register(461, [](CommandContext& c) { RestoreTimeSeriesList(c.workspace, c.texts[0]); });
    d.Register(462, ListCommands<TimeSeriesLists>::Create);
    d.Register(463, ListCommands<TimeSeriesLists>::State);
    d.Register(464, ListCommands<TimeSeriesLists>::Erase);
    RegisterPart<ListPart<TimeSeriesLists, &TimeSeriesList::series>>(d, 465, 466, 467, 468);
    RegisterPart<SeriesFracdims>(d, 469, 470, 471, 472);
    d.Register(484, FractalizeData);
    d.Register(485, DrawSpeechFracdim);
    d.Register(486, DrawSeriesFracdim);
    d.Register(487, DrawSeries);
    d.Register(500, IntegrateModel);
}
