#pragma once

#include "console/progress.h"

// Computes the energy contours of differentiated samples. Every parameter
// comes with the command.
class EnergyComputer {
  public:
    AProgress progress{"расчет энергии РС", 1};
};
