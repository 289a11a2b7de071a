// Text dictionary commands: word dictionaries, compatibility dictionaries,
// association (AML) dictionaries and the bilingual aligner that fills them.

#include <cstdint>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/name_tables.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "texts/bl_associator.h"
#include "texts/dictionary_views.h"
#include "texts/ml_associative.h"
#include "texts/structurizer.h"
#include "texts/tamr_agregate.h"
#include "texts/text_views.h"
#include "texts/word_dict.h"

namespace {

// The object at `index` of `list`, or the command fails with `failure`.
template <class T>
T& Checked(ObjectList<T>& list, std::int32_t index, const char* failure) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) throw Failure(failure);
    return *list[static_cast<std::size_t>(index)];
}

// Appends a new object named by the command to `list` and reports its index.
template <class T>
T& Created(CommandContext& c, ObjectList<T>& list, const std::string& name) {
    list.push_back(MakeOwned<T>());
    list.back()->name = name;
    c.workspace.resultIndexStack.ReportCreated(list.size());
    return *list.back();
}

// 17 "create" "dict"
void CreateDict(CommandContext& c) {
    if (!ValidPosition(EnumerationNames().wordDictType, c.integers[0]))
        throw Failure(
            "здесь как в армии - все учтено. И словарь должен быть учтенного типа. Попробуйте 0");
    Created(c, c.workspace.wordDicts, c.texts[0]).type = c.integers[0];
    RefreshWordDictGrid(c.workspace);
}

// 25 "transfer" "word" "fromset": the word of a data row of the selection
// grid; a row outside the grid's data rows is refused, not read as empty.
// The row follows the typed index, so it is counted in 64 bits: the index
// may be the largest int.
void TransferWord(CommandContext& c) {
    WordDict& dict = Checked(c.workspace.wordDicts, c.integers[1], "неприятный казус с индексами");
    const ui::StringGrid& grid = c.workspace.wordForm.WordSet;
    const std::int64_t row = std::int64_t{c.integers[0]} + 1;
    if (row < 1 || row >= grid.RowCount() - 1) throw Failure("неприятный казус с индексами");
    dict.words.insert(grid.Cell(0, static_cast<int>(row)));
    RefreshWordDictGrid(c.workspace);
}

// 34 "show" "dict"
void ShowDict(CommandContext& c) {
    Checked(c.workspace.wordDicts, c.integers[0], "проблемы с индексом словаря");
    ShowWordDict(c.workspace, c.integers[0]);
}

// 57 "produce" "compdict"
void ProduceCompDict(CommandContext& c) {
    const WordDict& dict =
        Checked(c.workspace.wordDicts, c.integers[1], "столько словарей у нас нет");
    CompatibilityDict& target =
        Checked(c.workspace.compatibilityDicts, c.integers[2], "столько СЧ у нас не было");
    Tamr_Buffer& text = c.workspace.workTextList->At(c.integers[0]);
    c.workspace.structurizer->SynthesizeCompatibilityDict(text, dict, target, c.progress());
}

// The texts of the page of paired texts.
Tamr_Buffer& ShownEnglish(CommandContext& c) {
    return c.workspace.workTextList->At(c.workspace.views.shownEngTextIndex);
}
Tamr_Buffer& ShownRussian(CommandContext& c) {
    return c.workspace.workTextList->At(c.workspace.views.shownRusTextIndex);
}

// 48 "check" "para"
void CheckPara(CommandContext& c) {
    std::vector<std::string> lines;
    c.workspace.associator->CheckParagraphs(ShownEnglish(c), ShownRussian(c), lines, c.progress());
    for (const std::string& line : lines) c.console().Print(line);
}

// 49 "associate" "AML": both texts are drawn again with the new pairing.
void AssociateAml(CommandContext& c) {
    Workspace& w = c.workspace;
    if (w.views.shownEngTextIndex < 0 || w.views.shownRusTextIndex < 0)
        throw Failure("не оставляйте текст в одиночестве");
    MLAssociativeAgregate& dict = Checked(w.amlDicts, c.integers[0], "а где мне взять АМL словарь?");
    w.associator->Associate(ShownEnglish(c), ShownRussian(c), dict.associations,
                            w.engParagraphMatches, w.rusParagraphMatches, c.progress());
    ShowEnglishText(w, w.views.shownEngTextIndex, true);
    ShowRussianText(w, w.views.shownRusTextIndex, true);
    RefreshAssociativeAgregateGrid(w);
}

// 50 "norm" "AML"
void NormAml(CommandContext& c) {
    MLAssociativeAgregate& dict =
        Checked(c.workspace.amlDicts, c.integers[0], "ассоциатор в недоумении...");
    c.workspace.associator->NormalizeAML(dict.associations, dict.weights, c.progress());
    RefreshAssociativeAgregateGrid(c.workspace);
}

}  // namespace

void RegisterTextDictionaryCommands(Dispatcher& d) {
    d.Register(5, [](CommandContext& c) { RestoreWordDict(c.workspace, c.texts[0]); });
    d.Register(7,
               [](CommandContext& c) { SerialWordDict(c.workspace, c.integers[0], c.texts[0]); });
    d.Register(17, CreateDict);
    d.Register(25, TransferWord);
    d.Register(34, ShowDict);
    d.Register(72, [](CommandContext& c) { CommitWordDict(c.workspace); });

    d.Register(53, [](CommandContext& c) {
        SerialCompatibilityDict(c.workspace, c.integers[0], c.texts[0]);
    });
    d.Register(54, [](CommandContext& c) {
        Created(c, c.workspace.compatibilityDicts, c.texts[0]);
        RefreshCompatibilityDictGrid(c.workspace);
    });
    d.Register(55, [](CommandContext& c) { ShowCompatibilityDict(c.workspace, c.integers[0]); });
    d.Register(57, ProduceCompDict);
    d.Register(58, [](CommandContext& c) { RestoreCompatibilityDict(c.workspace, c.texts[0]); });

    d.Register(41, [](CommandContext& c) {
        Created(c, c.workspace.amlDicts, c.texts[0]);
        RefreshAssociativeAgregateGrid(c.workspace);
    });
    d.Register(42, [](CommandContext& c) {
        SerialAssociativeAgregate(c.workspace, c.integers[0], c.texts[0]);
    });
    d.Register(43, [](CommandContext& c) { RestoreAssociativeAgregate(c.workspace, c.texts[0]); });
    d.Register(44, [](CommandContext& c) { ShowAssociations(c.workspace, c.integers[0], true); });
    d.Register(45, [](CommandContext& c) { ShowAssociations(c.workspace, c.integers[0], false); });
    d.Register(46,
               [](CommandContext& c) { ShowNormedAssociations(c.workspace, c.integers[0], true); });
    d.Register(47,
               [](CommandContext& c) { ShowNormedAssociations(c.workspace, c.integers[0], false); });
    d.Register(48, CheckPara);
    d.Register(49, AssociateAml);
    d.Register(50, NormAml);
}
