#include "analysis/de_reactor.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "analysis/time_series.h"
#include "console/name_tables.h"
#include "speech/number_text.h"

namespace {

using State = std::array<double, 3>;

struct Lorenz {
    double sigma, b, r;

    State Rate(const State& s) const {
        return {sigma * (s[1] - s[0]), s[0] * (r - s[2]) - s[1], s[0] * s[1] - b * s[2]};
    }

    // One classical Runge-Kutta step of length h.
    State Step(const State& s, double h) const {
        const auto along = [&](const State& k, double f) {
            return State{s[0] + f * k[0], s[1] + f * k[1], s[2] + f * k[2]};
        };
        const State k1 = Rate(s);
        const State k2 = Rate(along(k1, h / 2));
        const State k3 = Rate(along(k2, h / 2));
        const State k4 = Rate(along(k3, h));
        State next;
        for (std::size_t i = 0; i < 3; ++i)
            next[i] = s[i] + h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
        return next;
    }
};

}  // namespace

void DEReactor::Integrate(TimeSeries& series, ProgressController*) {
    const NameTables& names = EnumerationNames();
    const std::string& model =
        NameOfCode(names.diffModelsTypes, Type, "DEReactor: неизвестный тип системы");
    const std::string& coordinate =
        NameOfCode(names.systemCoordinates, Coord, "DEReactor: нет такой координаты");

    series.Clear();
    series.algorithm = "получен интегрированием системы ДУ: " + model + "\nпо координате " +
                       coordinate + "\nsigma:" + GeneralText(Sigma, 7) +
                       " b:" + GeneralText(B, 7) + " r:" + GeneralText(R, 7) + "\n";
    const Lorenz system{Sigma, B, R};
    const auto axis = static_cast<std::size_t>(Coord - 1);
    State state{1.0, 1.0, 1.0};
    series.samples.reserve(kSampleCount);
    for (std::int32_t i = 0; i < kSampleCount; ++i) {
        const auto sample = static_cast<float>(state[axis]);
        // Past a sample beyond the float range the solution never returns:
        // the series keeps its finite part.
        if (!std::isfinite(sample)) break;
        series.samples.push_back(sample);
        state = system.Step(state, kTimeStep);
    }
}
