#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/workbench.h"
#include "support/text.h"
#include "texts/symbol_sets.h"

namespace {

class ListingCommandsTest : public ::testing::Test {
  protected:
    ListingCommandsTest() { bench.Start(); }

    // Enters the line as the user types it; returns, in UTF-8, the line and
    // everything printed after it.
    std::vector<std::string> Enter(const std::string& line) {
        ui::Memo& memo = bench.workspace.console.Console;
        const std::size_t mark = memo.LineCount();
        bench.workspace.console.EnterLine(line);
        std::vector<std::string> printed = LinesFrom(memo.Lines(), mark);
        printed.insert(printed.begin(), std::string(memo.Lines()[mark - 1]));
        return AsUtf8(printed);
    }

    // What a listing prints between the parser's acceptance and the success
    // tail; fails the test when the frame around it is not there.
    std::vector<std::string> Listed(const std::string& keyword) {
        std::vector<std::string> printed = Enter(keyword);
        const std::vector<std::string> head = {">" + keyword, AsUtf8("параметры корректны.")};
        const std::vector<std::string> tail = {AsUtf8("команда выполнена"), ">"};
        if (printed.size() < 4 || std::vector(printed.begin(), printed.begin() + 2) != head ||
            std::vector(printed.end() - 2, printed.end()) != tail) {
            ADD_FAILURE() << keyword << " did not run as a command";
            return printed;
        }
        return {printed.begin() + 2, printed.end() - 2};
    }

    Workbench bench;
};

std::vector<std::string> Utf8(const std::vector<std::string>& lines) { return AsUtf8(lines); }

TEST_F(ListingCommandsTest, WindowTypesPrintTheirHeaderAndNumberedNames) {
    EXPECT_EQ(Enter("windowtypes"),
              Utf8({">windowtypes", "параметры корректны.", "поддерживаемые типы окон:",
                    "1. Окно Хэмминга", "2. Прямоугольное окно", "3. Окно Ханнинга с a=0.5",
                    "4. Целое окно Ханнинга с a=0.5", "команда выполнена", ">"}));
}

TEST_F(ListingCommandsTest, DictTypesAreNumberedFromZeroWithoutHeader) {
    EXPECT_EQ(Listed("dicttypes"),
              Utf8({"0 - undefined dict", "1 - human name dict", "2 - human surname dict",
                    "3 - human patronymic dict", "4 - transport type", "5 - transport mark",
                    "6 - transport color"}));
}

TEST_F(ListingCommandsTest, CodeTableListsTheFiveCodePages) {
    EXPECT_EQ(Listed("codetable"),
              Utf8({"известные кодовые таблицы:", "1 - Windows 1251", "2 - KOI-8", "3 - ISO",
                    "4 - GOST alt", "5 - English",
                    "да, комитет по стандартизации здесь и коней не валял..."}));
}

TEST_F(ListingCommandsTest, SymbolSetsAreNumberedFromZero) {
    EXPECT_EQ(Listed("symbolsettypes"), Utf8({"имеющиеся по умолчанию множества символов:",
                                              "0. Символы русского алфавита (строчные и прописные)",
                                              "1. Небуквенные и неуправляющие символы"}));
}

TEST_F(ListingCommandsTest, NamesKeepTheirTrailingBlanks) {
    EXPECT_EQ(
        Listed("speechformats"),
        Utf8({"поддерживаемые форматы речевых сигналов:", "1. WAV PCM ", "2. вектор сэмплов"}));
    EXPECT_EQ(Listed("fractalsourcetypes"),
              Utf8({"типы источников данных для оценки фрактальной размерности:", "1. речь ",
                    "2. временная последовательность ", "3. дифференцированная речь "}));
}

TEST_F(ListingCommandsTest, FieldTypesListAllSixtyFourFields) {
    const std::vector<std::string> listed = Listed("fieldtypes");
    ASSERT_EQ(listed.size(), 65u);
    EXPECT_EQ(listed[0], AsUtf8("типы полей отчета:"));
    EXPECT_EQ(listed[1], AsUtf8("1. количество слов в тестовой выборке "));
    EXPECT_EQ(listed[64], AsUtf8("64. алгоритмы получения гипотез"));
}

TEST_F(ListingCommandsTest, TwoTablesShareOneHeader) {
    EXPECT_EQ(Listed("featurenormtypes"),
              Utf8({"возможные типы нормирования ВП:", "1. к максимальному элементу в файле",
                    "2. к максимальному элементу в слове", "3. к максимальному ВП в файле",
                    "4. к максимальному ВП в слове", "5. к единичной длине"}));
    EXPECT_EQ(Listed("dtwsrctypes"),
              Utf8({"возможные типы нормирования ВП:", "1. Ненормированный ВП",
                    "2. Нормированный к максимуму ВП", "3. Нормированный к максимуму в слове ВП"}));
}

// Every listing command: its header, then as many lines as its table has
// names, the first numbered 1 (0 for the symbol sets).
TEST_F(ListingCommandsTest, EveryListingPrintsItsHeaderAndWholeTable) {
    struct Case {
        const char* keyword;
        const char* header;
        std::size_t names;
    };
    const Case cases[] = {
        {"speechformats", "поддерживаемые форматы речевых сигналов:", 2},
        {"windowtypes", "поддерживаемые типы окон:", 4},
        {"imageformats", "поддерживаемые форматы хранения пикселей изображений:", 2},
        {"spectrumtypes", "поддерживаемые типы спектров речевого сигнала:", 15},
        {"featuretypes", "поддерживаемые типы вектора признаков:", 8},
        {"freqbandtypes", "поддерживаемые шкалы полос частот:", 3},
        {"freqfiltertypes", "поддерживаемые типы полосовых фильтров:", 3},
        {"symbolsettypes", "имеющиеся по умолчанию множества символов:", 2},
        {"fftmeans", "имеющиеся способы вычисления БПФ:", 5},
        {"complexconvertmeans",
         "имеющиеся способы преобразования действительных в комплексные:", 2},
        {"normmeans", "имеющиеся способы нормирования спектра при вычислении:", 3},
        {"dtwtypes", "имеющиеся способы вычисления DTW:", 7},
        {"metricstypes", "имеющиеся типы метрик:", 4},
        {"dtwboundtypes", "имеющиеся типы ограничений траектории в ДП:", 3},
        {"dtwtiltboundtypes", "имеющиеся типы ограничений наклона траектории в ДП:", 2},
        {"dtwdirectiontypes", "имеющиеся способы сравнения по времени траекторий в ДП:", 2},
        {"dtwnormtypes", "имеющиеся способы нормирования ошибки в ДП:", 2},
        {"experimenttypes", "типы экспериментов:", 7},
        {"fieldtypes", "типы полей отчета:", 64},
        {"accessdesctypes", "типы описаталей доступа:", 3},
        {"typedesctypes", "типы описаталей типов:", 6},
        {"dwttypes", "типы вейвлет-преобразований изображений:", 1},
        {"detectborderstypes", "способ определения границ слов:", 2},
        {"zerocomputetypes", "способы вычисления пересечения уровня:", 2},
        {"fractaldimensiontypes", "типы фрактальных размерностей:", 2},
        {"fractalsourcetypes", "типы источников данных для оценки фрактальной размерности:", 3},
        {"diffmodeltypes", "типы моделей ДУ:", 1},
        {"diffmodelcoordinates", "координаты ДУ:", 3},
        {"featurenormtypes", "возможные типы нормирования ВП:", 5},
        {"dtwsrctypes", "возможные типы нормирования ВП:", 3},
        {"externaldatatypes", "возможные типы источников данных:", 1},
        {"targetdatatypes", "возможные типы приемников внешних данных:", 1},
        {"matrixtypes", "возможные типы матриц:", 1},
        {"expstrategytypes", "возможные типы стратегий:", 2},
        {"viterbisrctypes", "возможные типы источников:", 3},
        {"viterbialgtypes", "возможные типы алгоритмов Витерби:", 1},
        {"dtwrefininghchoosetypes", "возможные варианты выбора гипотез для уточнения:", 1},
        {"dtwrefiningmechanismtypes", "возможные механизмы уточнения:", 1},
        {"dtwrefiningareachoosetypes", "возможные варианты выбора участков уточнения:", 1},
        {"dtwrefiningtresholdeftypes", "возможные варианты выбора порога для уточнения:", 1},
        {"functionaltypes", "возможные варианты функционалов:", 4},
        {"operatortypes", "возможные варианты операторов:", 4},
        {"decisiontreetypes", "поддерживаемые типы деревьев решений:", 2},
        {"contextactualtypes", "поддерживаемые способы поддержки актульности контекста:", 2},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> listed = Listed(c.keyword);
        ASSERT_EQ(listed.size(), c.names + 1) << c.keyword;
        EXPECT_EQ(listed[0], AsUtf8(c.header)) << c.keyword;
        const std::string firstCode = std::string(c.keyword) == "symbolsettypes" ? "0. " : "1. ";
        EXPECT_EQ(listed[1].rfind(firstCode, 0), 0u) << c.keyword << ": " << listed[1];
    }
}

TEST(SymbolSetsTable, SetsHoldTheirCodePageBytes) {
    const SymbolSets& sets = ProgramSymbolSets();
    ASSERT_EQ(sets.Count(), 2u);
    struct Case {
        std::size_t set;
        unsigned char byte;
        bool member;
    };
    const Case cases[] = {
        {0, 168, true},  {0, 184, true},  {0, 192, true},  {0, 255, true}, {0, 191, false},
        {0, 'a', false}, {0, '0', false}, {1, 32, false},  {1, 33, true},  {1, '0', true},
        {1, 63, true},   {1, 64, false},  {1, 'A', false}, {1, 91, true},  {1, 95, true},
        {1, 96, false},  {1, 'z', false}, {1, 123, true},  {1, 166, true}, {1, 167, false},
        {1, 169, true},  {1, 182, true},  {1, 183, false}, {1, 185, true}, {1, 190, true},
        {1, 191, false}, {1, 192, false}, {1, 168, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sets.Contains(c.set, c.byte), c.member) << c.set << " " << int{c.byte};

    std::size_t sizes[2] = {0, 0};
    for (std::size_t set = 0; set < 2; ++set)
        for (int byte = 0; byte < 256; ++byte)
            sizes[set] += sets.Contains(set, static_cast<unsigned char>(byte));
    EXPECT_EQ(sizes[0], 66u);   // Ё, ё and the 64 letters А to я
    EXPECT_EQ(sizes[1], 100u);  // 31 + 5 + 44 + 14 + 6
}

}  // namespace
