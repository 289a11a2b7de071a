// Text commands: loading, converting and saving texts, text lists and their
// files, the structuriser, the sub-objects of a text and the text views.

#include <memory>
#include <string>
#include <vector>

#include "console/failure.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "texts/structurizer.h"
#include "texts/tamr_agregate.h"
#include "texts/tamr_code_pager.h"
#include "texts/text_handlers.h"
#include "texts/text_views.h"
#include "texts/word_set_views.h"

namespace {

Tamr_Agregate& WorkTexts(CommandContext& c) { return *c.workspace.workTextList; }
// A text of the work text list, which answers a bad index itself.
Tamr_Buffer& TextAt(CommandContext& c, std::int32_t index) { return WorkTexts(c).At(index); }

template <class Container>
bool Inside(const Container& container, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < container.size();
}

// The text list at `index`, or the command fails with `failure`.
Tamr_Agregate& TextList(CommandContext& c, std::int32_t index, const char* failure) {
    if (!Inside(c.workspace.textLists, index)) throw Failure(failure);
    return *c.workspace.textLists[static_cast<std::size_t>(index)];
}

constexpr const char* kNoSuchTextList = "список с таким индексом давно на пенсии!";

// 2 "delete" "from" "files"
void DeleteFromFiles(CommandContext& c) { DeleteText(c.workspace, c.integers[0]); }

// 9 "convert" "text"
void ConvertText(CommandContext& c) {
    const std::int32_t target = c.integers[1];
    if (target < kWindows1251 || target > kGostAlternative)
        throw Failure("появились новые кодировки? не знал, не знал...");
    Tamr_Buffer& text = TextAt(c, c.integers[0]);
    Tamr_CodePager& pager = *c.workspace.codePager;
    pager.Recode(pager.DetectCodepage(text, c.progress()), target, text, c.progress());
    RefreshTextGrid(c.workspace);
}

// 10 "savetext": the saved file's name tells its code page.
void SaveTextFile(CommandContext& c) {
    Tamr_Buffer& text = TextAt(c, c.integers[0]);
    const std::int32_t code = c.workspace.codePager->DetectCodepage(text, c.progress());
    text.AddPathSuffix("_" + CodePageSuffix(code));
    text.SaveText(text.attachedPath());
}

// 12 "convert" "textall": an English text has no letters to convert; it is
// reported and the texts after it are converted.
void ConvertAllTexts(CommandContext& c) {
    Tamr_CodePager& pager = *c.workspace.codePager;
    for (std::int32_t i = 0; i < WorkTexts(c).Count(); ++i) {
        Tamr_Buffer& text = WorkTexts(c).At(i);
        const std::int32_t code = pager.DetectCodepage(text, c.progress());
        if (code == kEnglish) {
            c.console().Print("текст " + std::to_string(i) + " не конвертирован: английский текст");
            continue;
        }
        pager.Recode(code, kWindows1251, text, c.progress());
        c.console().Print("текст " + std::to_string(i) + " конвертирован");
    }
    RefreshTextGrid(c.workspace);
}

// 13 "create" "textlist"
void CreateTextList(CommandContext& c) {
    auto list = MakeOwned<Tamr_Agregate>(true);
    list->name = c.texts[0];
    c.workspace.textLists.push_back(std::move(list));
    c.workspace.resultIndexStack.ReportCreated(c.workspace.textLists.size());
    RefreshTextListGrid(c.workspace);
}

// 14 "assign" "textlist": the texts before a bad text index stay assigned.
void AssignTextList(CommandContext& c) {
    Tamr_Agregate& list = TextList(c, c.integers[0], kNoSuchTextList);
    for (std::size_t i = 1; i < c.integers.size(); ++i) list.Add(TextAt(c, c.integers[i]));
    RefreshTextListGrid(c.workspace);
}

// 15 "show" "textlist"
void ShowTextList(CommandContext& c) {
    Tamr_Agregate& list = TextList(c, c.integers[0], kNoSuchTextList);
    for (std::int32_t i = 0; i < list.Count(); ++i)
        c.console().Print(std::to_string(i) + " - " + list.At(i).attachedPath());
}

// 16 "delete" "from" "textlist": the text stays in the work text list.
void DeleteFromTextList(CommandContext& c) {
    Tamr_Agregate& list = TextList(c, c.integers[0], kNoSuchTextList);
    const std::int32_t position = c.integers[1];
    if (position < 0 || position >= list.Count()) throw Failure("индекс текста - перелет");
    list.Remove(position);
    RefreshTextListGrid(c.workspace);
}

// Prints a header, one line per named object ("index - name"), a footer.
template <class Objects>
void ListNames(CommandContext& c, const char* header, const Objects& objects, const char* footer) {
    c.console().Print(header);
    for (std::size_t i = 0; i < objects.size(); ++i)
        c.console().Print(std::to_string(i) + " - " + objects[i]->name);
    c.console().Print(footer);
}

// 19 "show" "sets"
void ShowSets(CommandContext& c) {
    ListNames(c, "такие выборки имеют место быть в тексте:", TextAt(c, c.integers[0]).wordSets,
              "вот и все");
}

// 20 "show" "humans"
void ShowHumans(CommandContext& c) {
    ListNames(c, "эти списки людей были замечены в тексте:", TextAt(c, c.integers[0]).peopleDicts,
              "больше знает только налоговая");
}

// 21 "show" "set"
void ShowSet(CommandContext& c) {
    if (!Inside(TextAt(c, c.integers[0]).wordSets, c.integers[1]))
        throw Failure("какое-то недоразумение!");
    ShowWordSet(c.workspace, c.integers[0], c.integers[1]);
}

// 23 "create" "set" and 24 "create" "human"
template <class T>
void CreateInText(CommandContext& c, std::vector<std::unique_ptr<T>> Tamr_Buffer::*objects) {
    std::vector<std::unique_ptr<T>>& list = TextAt(c, c.integers[0]).*objects;
    list.push_back(std::make_unique<T>(c.texts[0]));
    c.workspace.resultIndexStack.ReportCreated(list.size());
    c.console().Print("добавлено, как Вы заказывали");
}

// The people dictionary of commands 27 to 30.
HumanNameDict& PeopleOf(CommandContext& c) {
    Tamr_Buffer& text = TextAt(c, c.integers[0]);
    if (!Inside(text.peopleDicts, c.integers[1]))
        throw Failure("попытка доступа к неизвестному ФИО");
    return *text.peopleDicts[static_cast<std::size_t>(c.integers[1])];
}

// 27 "state" "human"
void StateHuman(CommandContext& c) {
    const HumanNameDict& people = PeopleOf(c);
    auto has = [](const WordDict* dict) { return dict != nullptr ? "есть" : "нет"; };
    c.console().Print("Внимание, вот характеристики словаря ФИО:");
    c.console().Print(std::string("словарь имен - ") + has(people.firstNameDict));
    c.console().Print(std::string("словарь фамилий - ") + has(people.surnameDict));
    c.console().Print(std::string("словарь отчеств - ") + has(people.patronymicDict));
}

// 28, 29, 30 "assign" "human" "name" / "surname" / "patr"
template <const WordDict* HumanNameDict::*Reference>
void AssignHumanDict(CommandContext& c) {
    HumanNameDict& people = PeopleOf(c);
    if (!Inside(c.workspace.wordDicts, c.integers[2]))
        throw Failure("словарь ФИО в раздумьях. Занят");
    people.*Reference = c.workspace.wordDicts[static_cast<std::size_t>(c.integers[2])].get();
}

// 31 "state" "text"
void StateText(CommandContext& c) {
    const Tamr_Buffer& text = TextAt(c, c.integers[0]);
    auto state = [](const std::vector<LWord>& spans, const char* done) {
        return spans.empty() ? std::string("нет") : done + std::to_string(spans.size());
    };
    c.console().Print("состояние текста:");
    c.console().Print("разбит по словам: " + state(text.words, "разбит, слов "));
    c.console().Print("разбит по абзацам: " + state(text.paragraphs, "разбит, абзацев "));
    c.console().Print("разбит по предложениям: " + state(text.sentences, "разбит, предложений "));
}

// 32, 36, 56 "structurize" "text" / "para" / "sentence"
template <void (Structurizer::*Operation)(Tamr_Buffer&, ProgressController*)>
void Structurize(CommandContext& c) {
    Tamr_Buffer& text = TextAt(c, c.integers[0]);
    (c.workspace.structurizer.get()->*Operation)(text, c.progress());
}

// 39 "regen" "rus" and 40 "regen" "eng"
template <bool Russian>
void Regenerate(CommandContext& c) {
    const std::int32_t shown =
        Russian ? c.workspace.views.shownRusTextIndex : c.workspace.views.shownEngTextIndex;
    if (shown < 0) throw Failure("что будет, если обновлять несуществующий текст?");
    TTextForm& form = c.workspace.textForm;
    RegenerateText(c.workspace, shown, Russian ? form.RusText : form.EngText, Russian);
}

// The text of commands 67 to 70, which check its index themselves.
Tamr_Buffer& TextOfFamily(CommandContext& c, const char* failure) {
    const std::int32_t index = c.integers[0];
    if (index < 0 || index >= WorkTexts(c).Count()) throw Failure(failure);
    return TextAt(c, index);
}

// 67 "show" "all" "transport" "from" "text"
void ShowAllTransport(CommandContext& c) {
    const Tamr_Buffer& text =
        TextOfFamily(c, "обратите особое внимание на конечность множества индексов");
    c.console().Print("состав текста:");
    for (std::size_t i = 0; i < text.vehicleDicts.size(); ++i)
        c.console().Print(std::to_string(i) + " " + text.vehicleDicts[i]->name);
}

// 68 "create" "transport" "in" "text"
void CreateTransport(CommandContext& c) {
    Tamr_Buffer& text = TextOfFamily(c, "индекс вышел за пределы разумного");
    text.vehicleDicts.push_back(std::make_unique<TransportNameDict>(c.texts[0]));
    c.workspace.resultIndexStack.ReportCreated(text.vehicleDicts.size());
    RefreshTextGrid(c.workspace);
}

// 69 "state" "transport" "of" "text"
void StateTransport(CommandContext& c) {
    const Tamr_Buffer& text = TextOfFamily(c, "такого объекта пока нет. Возможно создать");
    if (!Inside(text.vehicleDicts, c.integers[1]))
        throw Failure("индекс подобъекта немного не в рамках");
    std::vector<std::string> lines;
    text.vehicleDicts[static_cast<std::size_t>(c.integers[1])]->Info(lines);
    for (const std::string& line : lines) c.console().Print(line);
}

// 70 "dismiss" "transport" "from" "text"
void DismissTransport(CommandContext& c) {
    Tamr_Buffer& text = TextOfFamily(c, "индекс текста зашкаливает");
    if (!Inside(text.vehicleDicts, c.integers[1]))
        throw Failure("возможность удалить ничто не поддерживается");
    text.vehicleDicts.erase(text.vehicleDicts.begin() + c.integers[1]);
    RefreshTextGrid(c.workspace);
}

// 258 "state" "full" "text"
void StateFullText(CommandContext& c) {
    std::vector<std::string> lines;
    TextAt(c, c.integers[0]).PrintFullState(lines);
    for (const std::string& line : lines) c.console().Print(line);
}

// 261 "set2text" "from" "text": the first text becomes a listing of a
// selection of the second.
void SetToText(CommandContext& c) {
    Tamr_Buffer& destination = TextAt(c, c.integers[0]);
    const Tamr_Buffer& source = TextAt(c, c.integers[1]);
    if (!Inside(source.wordSets, c.integers[2])) throw Failure("какое-то недоразумение!");
    destination.LoadFromWordSet(*source.wordSets[static_cast<std::size_t>(c.integers[2])]);
}

}  // namespace

void RegisterTextCommands(Dispatcher& d) {
    d.Register(1, [](CommandContext& c) { LoadText(c.workspace, c.texts[0]); });
    d.Register(2, DeleteFromFiles);
    d.Register(4, [](CommandContext& c) { RestoreTextList(c.workspace, c.texts[0]); });
    d.Register(6,
               [](CommandContext& c) { SerialTextList(c.workspace, c.integers[0], c.texts[0]); });
    d.Register(9, ConvertText);
    d.Register(10, SaveTextFile);
    d.Register(11, [](CommandContext& c) { ShowText(c.workspace, c.integers[0]); });
    d.Register(12, ConvertAllTexts);
    d.Register(13, CreateTextList);
    d.Register(14, AssignTextList);
    d.Register(15, ShowTextList);
    d.Register(16, DeleteFromTextList);
    d.Register(19, ShowSets);
    d.Register(20, ShowHumans);
    d.Register(21, ShowSet);
    d.Register(23, [](CommandContext& c) { CreateInText(c, &Tamr_Buffer::wordSets); });
    d.Register(24, [](CommandContext& c) { CreateInText(c, &Tamr_Buffer::peopleDicts); });
    d.Register(27, StateHuman);
    d.Register(28, AssignHumanDict<&HumanNameDict::firstNameDict>);
    d.Register(29, AssignHumanDict<&HumanNameDict::surnameDict>);
    d.Register(30, AssignHumanDict<&HumanNameDict::patronymicDict>);
    d.Register(31, StateText);
    d.Register(32, Structurize<&Structurizer::ExtractWords>);
    d.Register(33, [](CommandContext& c) { CheckTextStructure(c.workspace, c.integers[0]); });
    d.Register(36, Structurize<&Structurizer::ExtractParagraphs>);
    d.Register(37, [](CommandContext& c) { ShowEnglishText(c.workspace, c.integers[0], false); });
    d.Register(38, [](CommandContext& c) { ShowRussianText(c.workspace, c.integers[0], false); });
    d.Register(39, Regenerate<true>);
    d.Register(40, Regenerate<false>);
    d.Register(56, Structurize<&Structurizer::ExtractSentences>);
    d.Register(67, ShowAllTransport);
    d.Register(68, CreateTransport);
    d.Register(69, StateTransport);
    d.Register(70, DismissTransport);
    d.Register(258, StateFullText);
    d.Register(261, SetToText);
}
