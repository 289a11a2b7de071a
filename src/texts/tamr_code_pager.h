#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/progress.h"
#include "texts/tamr_buffer.h"

class ProgressController;

// The code pages a text may come in, by their codes; English is only ever a
// detection result, having no letters to convert.
enum CodePage : std::int32_t {
    kWindows1251 = 1,
    kKoi8R = 2,
    kIso88595 = 3,
    kGostAlternative = 4,
    kEnglish = 5,
};

// The name of a code page in the objects window ("KOI-8R") and in the file
// name of a saved text ("KOI_8R"); the empty text for an unknown code.
const std::string& CodePageName(std::int32_t code);
const std::string& CodePageSuffix(std::int32_t code);

// Guesses the code page of a text and recodes its Cyrillic letters from one
// code page to another.
class Tamr_CodePager {
  public:
    static constexpr int kLetterCount = 66;
    static constexpr int kLetterPages = 4;

    // Fills the letter tables and their reverse maps.
    Tamr_CodePager();

    // The code page (1 to 5) of the first 50,000 bytes of the text's window;
    // sets the text's statistics.
    std::int32_t DetectCodepage(Tamr_Buffer& text, ProgressController* reporter);
    // Converts the Cyrillic letters of code page `from` in the text's window
    // to the same letters of code page `to` (both 1 to 4); later windows of
    // the text's file are converted as they are read.
    void Recode(std::int32_t from, std::int32_t to, Tamr_Buffer& text,
                ProgressController* reporter);

    // Detection and recoding each report one stage.
    AProgress progress{"изменение кодовой таблицы", 2};

    // Per code page 1 to 4 (row 0 to 3), the byte of each letter in the order
    // а to я, then А to Я, ё and Ё after е and Е.
    std::array<std::array<unsigned char, kLetterCount>, kLetterPages> letters;
    // Per row, the letter index of each byte, or -1 for a byte that is no
    // letter of that code page.
    std::array<std::array<std::int8_t, 256>, kLetterPages> codeToLetter;
};
