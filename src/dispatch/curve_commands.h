#pragma once

#include <cstddef>
#include <string>

#include "console/comm_console.h"
#include "console/workspace.h"
#include "diagrams/dia_form.h"
#include "dispatch/dispatcher.h"

// Puts a command's curve on a diagram place (TDiaForm::PutSeries) and says
// how many of its values the curve leaves out for being no finite number.
inline void PutCurve(CommandContext& c, int place, int kind, const DiagramContext& series,
                     bool vertical) {
    const std::size_t leftOut = c.workspace.diaForm->PutSeries(place, kind, series, vertical);
    if (leftOut > 0)
        c.console().Print("не нарисованы значения, не являющиеся конечными числами: " +
                          std::to_string(leftOut));
}
