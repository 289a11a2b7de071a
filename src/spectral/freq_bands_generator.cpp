/*
 * Holds fixed band tables for three frequency scales. It copies the lowest `count` bands of one
 * scale into the caller's vectors, after checking the scale code and that the table holds enough
 * bands.
 */
#include "spectral/freq_bands_generator.h"

#include "console/failure.h"

// Row order must match the scale codes minus 1, since GenerateBands indexes both tables with type
// - 1.
FreqBandsGenerator::FreqBandsGenerator()
    : centres{
          // bark: Zwicker's 24 critical bands
          {50,   150,  250,  350,  450,  570,  700,  840,  1000, 1170,  1370,  1600,
           1850, 2150, 2500, 2900, 3400, 4000, 4800, 5800, 7000, 8500, 10500, 13500},
          // mel
          {100,  200,  300,  400,  500,  600,  700,  800,  900,  1000, 1149, 1320,
           1516, 1741, 2000, 2297, 2639, 3031, 3482, 4000, 4595, 5278, 6063, 6964},
          // microcontroller; the sign of a first index means nothing
          {0, 2, 5, 8, 11, 14, 18, -22, 27, -31, 37, -43, 50, -58, 68, -78},
      },
      widths{
          {100, 100, 100, 100, 110, 120, 140, 150, 160,  190,  210,  240,
           280, 320, 380, 450, 550, 700, 900, 1100, 1300, 1800, 2500, 3500},
          {100, 100, 100, 100, 100, 100, 100, 100, 100, 124, 160, 184,
           211, 242, 278, 320, 367, 422, 484, 556, 639, 734, 843, 969},
          {4, -7, 10, -13, 17, -21, 26, -30, 36, -42, 49, -57, 67, -77, 90, -106},
      } {}

void FreqBandsGenerator::GenerateBands(std::vector<std::int32_t>& bandCentres,
                                       std::vector<std::int32_t>& bandWidths, std::int32_t count,
                                       std::int32_t type) const {
    bandCentres.clear();
    bandWidths.clear();
    if (type == kBarkScale || type == kMelScale) {
        // Bark and mel hold 24 bands each, so 25 or more throws; a count of 0 or below passes and
        // yields empty vectors.
        if (static_cast<std::int64_t>(centres[static_cast<std::size_t>(type - 1)].size()) < count)
            throw Failure("FreqBandsGenerator: слишком много полос, шкала конечна");
    } else if (type == kMicrocontrollerScale) {
        // The microcontroller table has 16 bands, the cap here.
        if (count > 16)
            throw Failure("FreqBandsGenerator: в МК удобно использовать только 16 полос");
    } else {
        throw Failure("FreqBandsGenerator: неподдерживаемая шкала полос частот");
    }
    const auto scale = static_cast<std::size_t>(type - 1);
    // Example: mel with count 3 gives centres 100, 200, 300 and widths 100, 100, 100.
    for (std::int32_t i = 0; i < count; ++i) {
        bandCentres.push_back(centres[scale][static_cast<std::size_t>(i)]);
        bandWidths.push_back(widths[scale][static_cast<std::size_t>(i)]);
    }
}
