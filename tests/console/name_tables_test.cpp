/*
 * Checks the enumeration name tables from EnumerationNames: how many names each holds, that each
 * name begins with its own code, that chosen names keep their exact bytes, and how codes are
 * checked and looked up. Most tables are coded from 1, so the name at index i belongs to code i +
 * 1; WordDictType is coded from 0 and its names carry no number. ValidCode and NameOfCode take
 * such codes, ValidPosition takes a 0-based index, and NameOfCode throws Failure carrying the
 * caller's text for any code outside the table.
 */
#include "console/name_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "console/failure.h"
#include "support/text.h"

namespace {

// One reference to the shared tables, used by every test below.
const NameTables& names = EnumerationNames();

TEST(NameTables, EveryTableHasItsValuesInCodeOrder) {
    struct Case {
        const char* table;
        const NameTable& names;
        std::size_t size;
    };
    // The expected count of names in each table, listed under the table's name, which is streamed
    // with any failure.
    const Case cases[] = {
        {"WordDictType", names.wordDictType, 7},
        {"SampleFormats", names.sampleFormats, 2},
        {"PixelFormats", names.pixelFormats, 2},
        {"WindowTypes", names.windowTypes, 4},
        {"SpectralTypes", names.spectralTypes, 15},
        {"FeatureTypes", names.featureTypes, 8},
        {"FreqBandsTypes", names.freqBandsTypes, 3},
        {"FreqFilterTypes", names.freqFilterTypes, 3},
        {"FFTMeans", names.fftMeans, 5},
        {"ComplexConvertMean", names.complexConvertMean, 2},
        {"NormMean", names.normMean, 3},
        {"DTWTypes", names.dtwTypes, 7},
        {"MetricsTypes", names.metricsTypes, 4},
        {"DTWBoundTypes", names.dtwBoundTypes, 3},
        {"DTWTiltBoundType", names.dtwTiltBoundType, 2},
        {"DTWDirectionType", names.dtwDirectionType, 2},
        {"DTWNormalizeType", names.dtwNormalizeType, 2},
        {"ExperimentTypes", names.experimentTypes, 7},
        {"FieldTypes", names.fieldTypes, 64},
        {"AccessDescriptorsTypes", names.accessDescriptorsTypes, 3},
        {"TypeDescriptorsTypes", names.typeDescriptorsTypes, 6},
        {"VarVarTypes", names.varVarTypes, 5},
        {"DWTTransformTypes", names.dwtTransformTypes, 1},
        {"DBMeans", names.dbMeans, 2},
        {"ZCMeans", names.zcMeans, 2},
        {"FractalDimensionTypes", names.fractalDimensionTypes, 2},
        {"FractalEstimatorSources", names.fractalEstimatorSources, 3},
        {"DiffModelsTypes", names.diffModelsTypes, 1},
        {"SystemCoordinates", names.systemCoordinates, 3},
        {"FeatureNormTypes", names.featureNormTypes, 5},
        {"DTWSrcTypes", names.dtwSrcTypes, 3},
        {"ExternalDataTypes", names.externalDataTypes, 1},
        {"TargetDataTypes", names.targetDataTypes, 1},
        {"MatrixTypes", names.matrixTypes, 1},
        {"ExpStrategyTypes", names.expStrategyTypes, 2},
        {"ViterbiSRCTypes", names.viterbiSRCTypes, 3},
        {"ViterbiAlgTypes", names.viterbiAlgTypes, 1},
        {"DTWRefiningHChooseTypes", names.dtwRefiningHChooseTypes, 1},
        {"DTWRefiningMechanismTypes", names.dtwRefiningMechanismTypes, 1},
        {"DTWRefiningAreaChooseTypes", names.dtwRefiningAreaChooseTypes, 1},
        {"DTWRefiningTresholdDefTypes", names.dtwRefiningTresholdDefTypes, 1},
        {"FunctionalTypes", names.functionalTypes, 4},
        {"OperatorTypes", names.operatorTypes, 4},
        {"DecisionTreeTypes", names.decisionTreeTypes, 2},
        {"ContextActualizationTypes", names.contextActualizationTypes, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.names.size(), c.size) << c.table;
        if (&c.names == &names.wordDictType) continue;  // coded from 0, names unnumbered
        // Every other name starts with its own code, so a missing or swapped
        // name shows here.
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(c.names[i].rfind(std::to_string(i + 1) + ". ", 0), 0u)
                << c.table << " " << AsUtf8(c.names[i]);
    }
}

TEST(NameTables, NamesAreKeptByteForByte) {
    struct Case {
        const std::string& name;
        std::string expected;
    };
    // Trailing blanks and the doubled blank in fieldTypes[10] are part of the expected names, so
    // trimming or collapsing spaces would fail here.
    const Case cases[] = {
        {names.wordDictType.front(), "undefined dict"},
        {names.wordDictType.back(), "transport color"},
        {names.sampleFormats[0], "1. WAV PCM "},
        {names.windowTypes[3], "4. Целое окно Ханнинга с a=0.5"},
        {names.spectralTypes[0], "1. гармонический комплексный спектр "},
        {names.spectralTypes[14],
         "15. гармонический спектр, нормированный к max спектру в слове и логарифмированный"},
        {names.fieldTypes.front(), "1. количество слов в тестовой выборке "},
        {names.fieldTypes[10], "11. слова, содержащиеся в  файлах реализаций"},
        {names.fieldTypes.back(), "64. алгоритмы получения гипотез"},
        {names.fftMeans[1], "2. из файла mix_fft, с произвольным основанием"},
        {names.dwtTransformTypes[0], "1. DWT по быстрому алгоритму Молла, фильтрами 5х3h5х3v "},
        {names.contextActualizationTypes.back(),
         "2. события в контексте заменяются на более актуальные"},
    };
    // Both sides go through AsUtf8, so the stored name and the expected literal are compared in
    // the same form and a mismatch prints readably.
    for (const Case& c : cases) EXPECT_EQ(AsUtf8(c.name), AsUtf8(c.expected));
}

// Letters that look alike in Latin and Cyrillic are part of the names as
// users see and type them, so check the bytes themselves.
TEST(NameTables, LookAlikeLettersHaveTheirOwnCodePage) {
    const char cyrillicKha = '\xF5';  // х
    const char cyrillicEs = '\xD1';   // С
    EXPECT_EQ(names.systemCoordinates[0].back(), cyrillicKha);
    EXPECT_EQ(names.systemCoordinates[1].back(), 'y');
    EXPECT_EQ(names.systemCoordinates[2].back(), 'z');

    const std::string& dwt = names.dwtTransformTypes[0];
    const std::size_t filters = dwt.find(
        "5\xF5"
        "3h5\xF5"
        "3v ");
    ASSERT_NE(filters, std::string::npos) << AsUtf8(dwt);
    // The searched sequence is nine bytes: 5, the letter byte, 3h5, the letter byte, then 3v and a
    // blank.
    EXPECT_EQ(filters + 9, dwt.size());  // the name ends in the filters and a blank

    for (int code : {3, 5, 6}) {
        // The codes are 1-based, so code 3 is read at index 2.
        const std::string& name = names.typeDescriptorsTypes[static_cast<std::size_t>(code - 1)];
        EXPECT_NE(name.find(std::string(1, cyrillicEs) + " стиле"), std::string::npos)
            << AsUtf8(name);
    }
}

TEST(NameTables, CodesOutsideATableAreRefused) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t code;
        bool validCode;      // against WindowTypes, coded from 1 (4 values)
        bool validPosition;  // against WordDictType, coded from 0 (7 values)
    };
    // ValidCode on the 4-name table accepts only 1 to 4, and ValidPosition on the 7-name table
    // accepts only 0 to 6. The int32 extremes check that neither negative nor huge codes slip
    // through the bounds checks.
    const Case cases[] = {
        {kMin, false, false}, {-1, false, false}, {0, false, true},
        {1, true, true},      {4, true, true},    {5, false, true},
        {6, false, true},     {7, false, false},  {kMax, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidCode(names.windowTypes, c.code), c.validCode) << c.code;
        EXPECT_EQ(ValidPosition(names.wordDictType, c.code), c.validPosition) << c.code;
    }
}

TEST(NameTables, NameOfCodeReadsOnlyInsideTheTable) {
    const std::string failure = "нет такого окна";
    // Code 1 reads the first name and code 4 the last, so the lookup subtracts one from the code.
    EXPECT_EQ(AsUtf8(NameOfCode(names.windowTypes, 1, failure)), AsUtf8("1. Окно Хэмминга"));
    EXPECT_EQ(AsUtf8(NameOfCode(names.windowTypes, 4, failure)),
              AsUtf8("4. Целое окно Ханнинга с a=0.5"));
    // 0 and 5 sit just outside the 1 to 4 range and -1 is negative; each must throw Failure whose
    // text is exactly the one passed in.
    for (std::int32_t code : {0, 5, -1}) {
        try {
            NameOfCode(names.windowTypes, code, failure);
            ADD_FAILURE() << "code " << code << " was read";
        } catch (const Failure& thrown) {
            EXPECT_EQ(AsUtf8(thrown.what()), AsUtf8(failure));
        }
    }
}

}  // namespace
