// Text analysis commands: people and vehicle detection with their views, the
// symbol sets, the symbol filter and the suffix extraction.

#include <string>

#include "console/failure.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "texts/exclude_filter.h"
#include "texts/pattern_extractor.h"
#include "texts/symbol_sets.h"
#include "texts/tamr_agregate.h"
#include "texts/tamr_names_detector.h"
#include "texts/tamr_transport_detector.h"
#include "texts/text_handlers.h"
#include "texts/word_dict.h"
#include "texts/word_set_views.h"

namespace {

Tamr_Buffer& WorkTextAt(CommandContext& c, std::int32_t index) {
    return c.workspace.workTextList->At(index);
}

// `index` must name an element of `container`, or the command fails.
template <class Container>
void Check(const Container& container, std::int32_t index, const char* failure) {
    if (index < 0 || static_cast<std::size_t>(index) >= container.size()) throw Failure(failure);
}

// The text of the vehicle commands, which check its index themselves.
Tamr_Buffer& VehicleText(CommandContext& c) {
    const std::int32_t index = c.integers[0];
    if (index < 0 || index >= c.workspace.workTextList->Count())
        throw Failure("индекс текста зашкаливает");
    return WorkTextAt(c, index);
}

const WordDict& DictAt(CommandContext& c, std::int32_t index) {
    return *c.workspace.wordDicts[static_cast<std::size_t>(index)];
}

// 22 "show" "human"
void ShowHuman(CommandContext& c) {
    Check(WorkTextAt(c, c.integers[0]).peopleDicts, c.integers[1], "какое-то недоразумение!");
    ShowHumanSet(c.workspace, c.integers[0], c.integers[1]);
}

// 26 "detect" "names"
void DetectNamesCommand(CommandContext& c) {
    const Tamr_Buffer& text = WorkTextAt(c, c.integers[0]);
    Check(text.wordSets, c.integers[1], "обрыв связи с детектором");
    Check(c.workspace.wordDicts, c.integers[2], "нет подтверждения от детектора");
    Check(c.workspace.wordDicts, c.integers[3], "игнорируется детектором имен");
    Check(text.peopleDicts, c.integers[4], "детектор требует назвать имена");
    DetectNames(c.workspace, c.integers[0], c.integers[1], c.integers[2], c.integers[3],
                c.integers[4]);
}

// 35 "detect" "humans"
void DetectHumans(CommandContext& c) {
    Tamr_Buffer& text = WorkTextAt(c, c.integers[0]);
    Check(text.wordSets, c.integers[1], "помехи на линии. Сигнал не принят");
    Check(text.peopleDicts, c.integers[2],
          "попытка доступа к неизвестному ФИО доблестно пресечена!");
    c.workspace.namesDetector->DetectHumans(
        text, *text.wordSets[static_cast<std::size_t>(c.integers[1])],
        *text.peopleDicts[static_cast<std::size_t>(c.integers[2])], c.progress());
    ShowHumanSet(c.workspace, c.integers[0], c.integers[2]);
}

// 71 "detect" "transportID"
void DetectTransportIds(CommandContext& c) {
    Tamr_Buffer& text = VehicleText(c);
    Check(text.wordSets, c.integers[1], "возможность получать результат в ничто не поддерживается");
    Check(c.workspace.wordDicts, c.integers[2], "детектор должен знать виды транспорта");
    Check(c.workspace.wordDicts, c.integers[3],
          "детектор хочет знать состояние транспортной промышленности");
    c.workspace.transportDetector->DetectTransportIds(
        text, *text.wordSets[static_cast<std::size_t>(c.integers[1])], DictAt(c, c.integers[2]),
        DictAt(c, c.integers[3]));
    c.console().Print("весь транспорт под наблюдением");
}

// 73 "detect" "transport": the word dictionary is the colour dictionary.
void DetectTransport(CommandContext& c) {
    Tamr_Buffer& text = VehicleText(c);
    Check(text.vehicleDicts, c.integers[1],
          "подобъект с таким индексом существует только в воображении");
    Check(text.wordSets, c.integers[2],
          "возможность получать исходные данные ниоткуда не поддерживается");
    Check(c.workspace.wordDicts, c.integers[3], "детектор должен знать виды транспорта");
    c.workspace.transportDetector->DetectTransport(text, c.integers[1], c.integers[2],
                                                   DictAt(c, c.integers[3]));
    c.console().Print("весь транспорт опознан и описан");
}

// 74 "show" "transport": another index shows nothing and is no failure.
void ShowTransport(CommandContext& c) {
    const Tamr_Buffer& text = VehicleText(c);
    const std::int32_t index = c.integers[1];
    if (index >= 0 && static_cast<std::size_t>(index) < text.vehicleDicts.size())
        ShowTransportSet(c.workspace, c.integers[0], index);
}

// 257 "introduce" "symbolset"
void IntroduceSymbolSet(CommandContext& c) {
    const SymbolSets& sets = ProgramSymbolSets();
    if (!ValidPosition(sets.Names(), c.integers[0])) throw Failure("несуществующий тип множества");
    for (int byte = 0; byte < 256; ++byte)
        if (sets.Contains(static_cast<std::size_t>(c.integers[0]),
                          static_cast<unsigned char>(byte))) {
            std::string line = "'";
            line += static_cast<char>(byte);
            line += "' ";
            line += std::to_string(byte);
            c.console().Print(line);
        }
}

// 259 "exclude" "from" "text"
void ExcludeFromText(CommandContext& c) {
    c.workspace.excludeFilter->Exclude(WorkTextAt(c, c.integers[0]), WorkTextAt(c, c.integers[1]),
                                       c.integers[2], c.progress());
    RefreshTextGrid(c.workspace);
}

// 260 "extract" "suffixes" "from" "text"
void ExtractSuffixes(CommandContext& c) {
    c.workspace.patternExtractor->ExtractSuffixes(WorkTextAt(c, c.integers[0]), c.integers[1],
                                                  c.integers[2], c.progress());
}

}  // namespace

void RegisterTextAnalysisCommands(Dispatcher& d) {
    d.Register(22, ShowHuman);
    d.Register(26, DetectNamesCommand);
    d.Register(35, DetectHumans);
    d.Register(71, DetectTransportIds);
    d.Register(73, DetectTransport);
    d.Register(74, ShowTransport);
    d.Register(257, IntroduceSymbolSet);
    d.Register(259, ExcludeFromText);
    d.Register(260, ExtractSuffixes);
}
