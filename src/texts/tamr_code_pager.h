#pragma once

#include "console/progress.h"

// Guesses the code page of a text and recodes its Cyrillic letters from one
// code page to another. The letter tables of the four code pages and their
// reverse maps join this class with the detection and recoding.
class Tamr_CodePager {
  public:
    // Detection and recoding each report one stage.
    AProgress progress{"изменение кодовой таблицы", 2};
};
