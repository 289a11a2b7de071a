#include "texts/tamr_code_pager.h"

#include <algorithm>
#include <cmath>

#include "console/failure.h"
#include "texts/progress_run.h"

namespace {

// The letters а to я and А to Я (ё and Ё after е and Е) as the published
// code pages Windows-1251, KOI8-R, ISO 8859-5 and CP866 assign them.
constexpr std::array<std::array<unsigned char, Tamr_CodePager::kLetterCount>,
                     Tamr_CodePager::kLetterPages>
    kLetters = {{
        {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xB8, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC,
         0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA,
         0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xA8, 0xC6, 0xC7,
         0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5,
         0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF},
        {0xC1, 0xC2, 0xD7, 0xC7, 0xC4, 0xC5, 0xA3, 0xD6, 0xDA, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD,
         0xCE, 0xCF, 0xD0, 0xD2, 0xD3, 0xD4, 0xD5, 0xC6, 0xC8, 0xC3, 0xDE, 0xDB, 0xDD, 0xDF,
         0xD9, 0xD8, 0xDC, 0xC0, 0xD1, 0xE1, 0xE2, 0xF7, 0xE7, 0xE4, 0xE5, 0xB3, 0xF6, 0xFA,
         0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF2, 0xF3, 0xF4, 0xF5, 0xE6, 0xE8,
         0xE3, 0xFE, 0xFB, 0xFD, 0xFF, 0xF9, 0xF8, 0xFC, 0xE0, 0xF1},
        {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xF1, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC,
         0xDD, 0xDE, 0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA,
         0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xA1, 0xB6, 0xB7,
         0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5,
         0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF},
        {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xF1, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC,
         0xAD, 0xAE, 0xAF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA,
         0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0xF0, 0x86, 0x87,
         0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95,
         0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F},
    }};

// Detection looks at no more of the window than this.
constexpr std::int32_t kSampleLimit = 50'000;

}  // namespace

const std::string& CodePageName(std::int32_t code) {
    static const std::string names[] = {"",    "Windows 1251",     "KOI-8R",
                                        "ISO", "GOST alternative", "English"};
    return code >= kWindows1251 && code <= kEnglish ? names[code] : names[0];
}

const std::string& CodePageSuffix(std::int32_t code) {
    static const std::string suffixes[] = {"",    "Windows_1251",     "KOI_8R",
                                           "ISO", "GOST_alternative", "Eng"};
    return code >= kWindows1251 && code <= kEnglish ? suffixes[code] : suffixes[0];
}

Tamr_CodePager::Tamr_CodePager() : letters(kLetters) {
    for (int row = 0; row < kLetterPages; ++row) {
        codeToLetter[row].fill(-1);
        for (int letter = 0; letter < kLetterCount; ++letter)
            codeToLetter[row][letters[row][letter]] = static_cast<std::int8_t>(letter);
    }
}

std::int32_t Tamr_CodePager::DetectCodepage(Tamr_Buffer& text, ProgressController* reporter) {
    const RunTimer timer;
    progress.Begin();
    progress.AddStage("определение кодовой страницы", "символ");
    text.conversionTime = 0;
    text.predictedTime = 0;
    if (text.fileSize() == 0 || text.data() == nullptr) {
        // The record must not stay marked as running.
        progress.Done = true;
        throw Failure("wrong buffer to determine codepage");
    }

    const std::int32_t sampleSize = std::min(text.windowSize(), kSampleLimit);
    progress.StartCount(sampleSize);
    const auto stride =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(progress.Step)));

    // The counts come from a histogram of the sample, taken between the
    // positions at which progress is reported.
    std::array<std::int32_t, 256> histogram{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::int32_t lastReported = 0;
    for (std::int32_t p = 0; p < sampleSize;) {
        const std::int32_t reportAt = std::min(lastReported + stride, sampleSize);
        for (; p < reportAt; ++p) ++histogram[bytes[p]];
        if (p < sampleSize) {
            ++histogram[bytes[p]];
            progress.Current = p;
            Report(reporter, progress);
            lastReported = p;
            ++p;
        }
    }

    std::int32_t inB0toBF = 0, high = 0, ascii = 0;
    for (int byte = 0xB0; byte <= 0xBF; ++byte)
        if (byte != 0xB8 && byte != 0xB9 && byte != 0xBB) inB0toBF += histogram[byte];
    for (int byte = 0x81; byte <= 0xFF; ++byte) high += histogram[byte];
    for (int byte = 0x21; byte <= 0x7F; ++byte) ascii += histogram[byte];
    const std::int32_t c9 = histogram[0xC9];
    const bool cp866Letters = histogram[0xA0] > 0 && histogram[0xA1] > 0 && histogram[0xA2] > 0;
    const std::int32_t threshold =
        text.windowSize() >= kSampleLimit ? 50 : text.windowSize() / 1000;

    std::int32_t code = kWindows1251;
    if (high < ascii)
        code = kEnglish;
    else if (cp866Letters)
        code = kGostAlternative;
    else if (inB0toBF > threshold)
        code = kIso88595;
    else if (c9 > threshold)
        code = kKoi8R;

    progress.ElapsedMs = timer.ElapsedMs();
    progress.Done = true;
    Report(reporter, progress);
    text.conversionTime = progress.ElapsedMs;
    text.predictedTime = progress.PredictedMs;
    text.complexityDegree = progress.Degree;
    text.complexityCoefficient = progress.Coefficient;
    return code;
}

void Tamr_CodePager::Recode(std::int32_t from, std::int32_t to, Tamr_Buffer& text,
                            ProgressController* reporter) {
    progress.Done = false;
    progress.Stage = 0;
    if (from < kWindows1251 || from > kGostAlternative || to < kWindows1251 ||
        to > kGostAlternative) {
        progress.Done = true;
        throw Failure("wrong codepage in recode call");
    }
    ByteMap map;
    for (std::size_t byte = 0; byte < map.size(); ++byte)
        map[byte] = static_cast<unsigned char>(byte);
    for (int letter = 0; letter < kLetterCount; ++letter)
        map[letters[from - 1][letter]] = letters[to - 1][letter];

    const std::int32_t size = text.windowSize();
    progress.Total = size;
    auto* bytes = reinterpret_cast<unsigned char*>(text.data());
    if (reporter == nullptr) {
        for (std::int32_t i = 0; i < size; ++i) bytes[i] = map[bytes[i]];
    } else {
        // Progress is reported at the positions whose bits 0 to 7 and 11 are
        // all clear; the bytes between them are converted in one run.
        for (std::int32_t block = 0; block < size; block += 256) {
            if ((block & 0x8FF) == 0) {
                progress.Current = block;
                reporter->Update(progress);
            }
            const std::int32_t end = std::min(block + 256, size);
            for (std::int32_t i = block; i < end; ++i) bytes[i] = map[bytes[i]];
        }
    }
    text.RecodeLaterWindows(map);
    progress.Done = true;
    Report(reporter, progress);
}
