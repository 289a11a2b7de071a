#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/processing_object_checks.h"
#include "support/text.h"
#include "texts/bl_associator.h"
#include "texts/exclude_filter.h"
#include "texts/pattern_extractor.h"
#include "texts/structurizer.h"
#include "texts/tamr_code_pager.h"
#include "texts/tamr_names_detector.h"
#include "texts/tamr_transport_detector.h"

namespace {

TEST(TextProcessors, ProgressRecordsCarryTheAlgorithmNamesAndOneEntryPerStage) {
    const Tamr_CodePager codePager;
    const Tamr_names_detector namesDetector;
    const Structurizer structurizer;
    const BLAssociator associator;
    const Tamr_transport_detector transportDetector;
    const ExcludeFilter excludeFilter;
    const PatternExtractor patternExtractor;
    ExpectFreshProgress({
        {codePager.progress, "изменение кодовой таблицы", 2},
        {namesDetector.progress, "детекция имен собственных и выделение имен людей", 1},
        {structurizer.progress, "структуризация текста", 2},
        {associator.progress, "алгоритм ассоциативной синхронизации двуязычных текстов", 1},
        {transportDetector.progress, "детекция и выделение транспорта", 1},
        {excludeFilter.progress, "исключение символов из текста", 2},
        {patternExtractor.progress, "выделение последовательностей в тексте", 2},
    });
}

// The sets are matched byte for byte, so each capitalised form must be there
// beside the lower-case one; listing them in set order also shows that
// upper-case Latin sorts before lower-case and the 1251 capital Н before л.
TEST(BLAssociator, AuxiliaryWordSetsHoldBothCases) {
    const BLAssociator associator;
    EXPECT_EQ(
        std::vector<std::string>(associator.EnglishAuxWords.begin(),
                                 associator.EnglishAuxWords.end()),
        (std::vector<std::string>{"A", "An", "The", "To", "a", "an", "d", "of", "t", "the", "to"}));
    EXPECT_EQ(AsUtf8(std::vector<std::string>(associator.RussianAuxWords.begin(),
                                              associator.RussianAuxWords.end())),
              AsUtf8(std::vector<std::string>{"Не", "ли", "либо", "не", "нибудь", "то"}));
}

}  // namespace
