// Commands that show which codes a parameter accepts: the enumeration name
// tables, the symbol sets, the word-dictionary types and the code pages.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include "console/name_tables.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "texts/symbol_sets.h"

namespace {

// 8 "codetable"
void CodeTable(CommandContext& command) {
    for (const char* line :
         {"известные кодовые таблицы:", "1 - Windows 1251", "2 - KOI-8", "3 - ISO", "4 - GOST alt",
          "5 - English", "да, комитет по стандартизации здесь и коней не валял..."})
        command.console().Print(line);
}

// 18 "dicttypes": the types are coded from 0 and their names carry no number,
// so the code is printed before each name.
void DictTypes(CommandContext& command) {
    const NameTable& types = EnumerationNames().wordDictType;
    for (std::size_t type = 0; type < types.size(); ++type)
        command.console().Print(std::to_string(type) + " - " + types[type]);
}

// The other listing commands print a header and then every name of a table as
// stored: the names bring their own numbers and keep their trailing blanks.
struct Listing {
    int command;
    const char* header;
    const NameTable& names;
};

constexpr std::size_t kListingCount = 44;

const std::array<Listing, kListingCount>& Listings() {
    const NameTables& names = EnumerationNames();
    static const std::array<Listing, kListingCount> listings{{
        {119, "поддерживаемые форматы речевых сигналов:", names.sampleFormats},
        {123, "поддерживаемые типы окон:", names.windowTypes},
        {132, "поддерживаемые форматы хранения пикселей изображений:", names.pixelFormats},
        {169, "поддерживаемые типы спектров речевого сигнала:", names.spectralTypes},
        {186, "поддерживаемые типы вектора признаков:", names.featureTypes},
        {187, "поддерживаемые шкалы полос частот:", names.freqBandsTypes},
        {189, "поддерживаемые типы полосовых фильтров:", names.freqFilterTypes},
        {256, "имеющиеся по умолчанию множества символов:", ProgramSymbolSets().Names()},
        {262, "имеющиеся способы вычисления БПФ:", names.fftMeans},
        {263, "имеющиеся способы преобразования действительных в комплексные:",
         names.complexConvertMean},
        {265, "имеющиеся способы нормирования спектра при вычислении:", names.normMean},
        {293, "имеющиеся способы вычисления DTW:", names.dtwTypes},
        {294, "имеющиеся типы метрик:", names.metricsTypes},
        {295, "имеющиеся типы ограничений траектории в ДП:", names.dtwBoundTypes},
        {296, "имеющиеся типы ограничений наклона траектории в ДП:", names.dtwTiltBoundType},
        {297, "имеющиеся способы сравнения по времени траекторий в ДП:", names.dtwDirectionType},
        {298, "имеющиеся способы нормирования ошибки в ДП:", names.dtwNormalizeType},
        {341, "типы экспериментов:", names.experimentTypes},
        {347, "типы полей отчета:", names.fieldTypes},
        {357, "типы описаталей доступа:", names.accessDescriptorsTypes},
        {358, "типы описаталей типов:", names.typeDescriptorsTypes},
        {432, "типы вейвлет-преобразований изображений:", names.dwtTransformTypes},
        {442, "способ определения границ слов:", names.dbMeans},
        {451, "способы вычисления пересечения уровня:", names.zcMeans},
        {477, "типы фрактальных размерностей:", names.fractalDimensionTypes},
        {478, "типы источников данных для оценки фрактальной размерности:",
         names.fractalEstimatorSources},
        {493, "типы моделей ДУ:", names.diffModelsTypes},
        {494, "координаты ДУ:", names.systemCoordinates},
        {502, "возможные типы нормирования ВП:", names.featureNormTypes},
        {508, "возможные типы нормирования ВП:", names.dtwSrcTypes},
        {529, "возможные типы источников данных:", names.externalDataTypes},
        {530, "возможные типы приемников внешних данных:", names.targetDataTypes},
        {536, "возможные типы матриц:", names.matrixTypes},
        {538, "возможные типы стратегий:", names.expStrategyTypes},
        {539, "возможные типы источников:", names.viterbiSRCTypes},
        {540, "возможные типы алгоритмов Витерби:", names.viterbiAlgTypes},
        {553, "возможные варианты выбора гипотез для уточнения:", names.dtwRefiningHChooseTypes},
        {554, "возможные механизмы уточнения:", names.dtwRefiningMechanismTypes},
        {555, "возможные варианты выбора участков уточнения:", names.dtwRefiningAreaChooseTypes},
        {556, "возможные варианты выбора порога для уточнения:", names.dtwRefiningTresholdDefTypes},
        {593, "возможные варианты функционалов:", names.functionalTypes},
        {594, "возможные варианты операторов:", names.operatorTypes},
        {598, "поддерживаемые типы деревьев решений:", names.decisionTreeTypes},
        {599, "поддерживаемые способы поддержки актульности контекста:",
         names.contextActualizationTypes},
    }};
    return listings;
}

template <std::size_t Position>
void ListTable(CommandContext& command) {
    const Listing& listing = Listings()[Position];
    command.console().Print(listing.header);
    for (const std::string& name : listing.names) command.console().Print(name);
}

template <std::size_t... Positions>
void RegisterListings(Dispatcher& dispatcher, std::index_sequence<Positions...>) {
    (dispatcher.Register(Listings()[Positions].command, ListTable<Positions>), ...);
}

}  // namespace

void RegisterListingCommands(Dispatcher& dispatcher) {
    dispatcher.Register(8, CodeTable);
    dispatcher.Register(18, DictTypes);
    RegisterListings(dispatcher, std::make_index_sequence<kListingCount>{});
}
