// Speech-list commands: the speech-file lists, their speech files, report
// plans and reports, and the ten kinds of objects that the processing stages
// make from a speech file. Every index check follows the family template.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "console/composable_name.h"
#include "console/failure.h"
#include "console/workspace.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "speech/speech_file_list.h"
#include "speech/speech_lists.h"

namespace {

// Level-1 to level-3 texts of each command shape.
struct Shape {
    const char* list;
    const char* object;
    const char* subObject;
};

constexpr Shape kShowAll{"обратите особое внимание на конечность множества индексов",
                         "индекс подобъекта немного не в рамках", ""};
constexpr Shape kCreate{"индекс вышел за пределы разумного",
                        "индекс подобъекта немного не в рамках", ""};
constexpr Shape kState{"такого объекта пока нет. Возможно создать",
                       "индекс подобъекта немного не в рамках",
                       "индекс субподобъекта нуждается в преобразовании"};
constexpr Shape kDismiss{"разрушить легко лишь то, что построено",
                         "сделайте этот подобъект и удаляйте...",
                         "индекс субподобъекта нуждается в преобразовании"};

template <class Vector>
auto& Element(Vector& objects, std::int32_t index, const char* failure) {
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) throw Failure(failure);
    return *objects[static_cast<std::size_t>(index)];
}

SpeechFileList& List(CommandContext& c, const char* failure) {
    return Element(c.workspace.speechFileLists, c.integers[0], failure);
}

template <class T>
void PrintNames(CommandContext& c, const char* header,
                const std::vector<std::unique_ptr<T>>& objects) {
    c.console().Print(header);
    for (std::size_t i = 0; i < objects.size(); ++i)
        c.console().Print(std::to_string(i) + " " + objects[i]->name);
}

void PrintLines(CommandContext& c, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) c.console().Print(line);
}

// Appends a new object named by the first text, hands its index back and
// rewrites the speech-list page.
template <class T>
void Append(CommandContext& c, std::vector<std::unique_ptr<T>>& objects) {
    auto object = std::make_unique<T>();
    object->name = c.texts[0];
    objects.push_back(std::move(object));
    c.workspace.resultIndexStack.ReportCreated(objects.size());
    RefreshSpeechListGrid(c.workspace);
}

template <class T>
void Remove(CommandContext& c, std::vector<std::unique_ptr<T>>& objects, std::int32_t index) {
    objects.erase(objects.begin() + index);
    RefreshSpeechListGrid(c.workspace);
}

// The four commands of a kind of object that a list owns.
template <class T, std::vector<std::unique_ptr<T>> SpeechFileList::*kObjects>
struct ListPart {
    static void ShowAll(CommandContext& c) {
        PrintNames(c, "состав объекта speech:", List(c, kShowAll.list).*kObjects);
    }
    static void Create(CommandContext& c) {
        auto& objects = List(c, kCreate.list).*kObjects;
        if constexpr (std::is_same_v<T, SpeechFile>) CheckComposableName(c.texts[0]);
        Append(c, objects);
    }
    static void State(CommandContext& c) {
        std::vector<std::string> lines;
        Element(List(c, kState.list).*kObjects, c.integers[1], kState.object).Info(lines);
        PrintLines(c, lines);
    }
    static void Dismiss(CommandContext& c) {
        auto& objects = List(c, kDismiss.list).*kObjects;
        Element(objects, c.integers[1], kDismiss.object);
        Remove(c, objects, c.integers[1]);
    }
};

// The four commands of a kind of object that a speech file owns.
template <class T, std::vector<std::unique_ptr<T>> SpeechFile::*kObjects>
struct FilePart {
    static SpeechFile& File(CommandContext& c, const Shape& shape) {
        return Element(List(c, shape.list).files, c.integers[1], shape.object);
    }
    static void ShowAll(CommandContext& c) {
        PrintNames(c, "состав объекта speechfiles:", File(c, kShowAll).*kObjects);
    }
    static void Create(CommandContext& c) { Append(c, File(c, kCreate).*kObjects); }
    static void State(CommandContext& c) {
        std::vector<std::string> lines;
        Element(File(c, kState).*kObjects, c.integers[2], kState.subObject).Info(lines);
        PrintLines(c, lines);
    }
    static void Dismiss(CommandContext& c) {
        auto& objects = File(c, kDismiss).*kObjects;
        Element(objects, c.integers[2], kDismiss.subObject);
        Remove(c, objects, c.integers[2]);
    }
};

template <class Part>
void RegisterPart(Dispatcher& d, int showAll, int create, int state, int dismiss) {
    d.Register(showAll, Part::ShowAll);
    d.Register(create, Part::Create);
    d.Register(state, Part::State);
    d.Register(dismiss, Part::Dismiss);
}

// 95 "serial speechlist"
void SerialSpeechList(CommandContext& c) { SaveSpeechList(c.workspace, c.texts[0], c.integers[0]); }

// 96 "restore speechlist"
void RestoreList(CommandContext& c) { RestoreSpeechList(c.workspace, c.texts[0]); }

// 97 "create speechlist"
void CreateSpeechList(CommandContext& c) {
    CheckComposableName(c.texts[0]);
    auto& lists = c.workspace.speechFileLists;
    auto list = MakeOwned<SpeechFileList>();
    list->name = c.texts[0];
    lists.push_back(std::move(list));
    c.workspace.resultIndexStack.ReportCreated(lists.size());
    RefreshSpeechListGrid(c.workspace);
}

// 98 "state speechlist"
void StateSpeechList(CommandContext& c) {
    std::vector<std::string> lines;
    List(c, "проверьте индекс - а вдруг он неправильный!?").Info(lines);
    PrintLines(c, lines);
}

// 99 "erase speechlist"
void EraseList(CommandContext& c) {
    List(c, "область определения индекс забыта...");
    EraseSpeechList(c.workspace, c.integers[0]);
}

// 408 "multidismiss spectrum", 449 "multidismiss diff" and 450
// "multidismiss feature" <list>: the batches check the list index.
void MultiDismissSpectrumCommand(CommandContext& c) {
    MultiDismissSpectrum(c.workspace, c.integers[0]);
}
void MultiDismissDiffCommand(CommandContext& c) { MultiDismissDiff(c.workspace, c.integers[0]); }
void MultiDismissFeatureCommand(CommandContext& c) {
    MultiDismissFeature(c.workspace, c.integers[0]);
}

}  // namespace

void RegisterSpeechListCommands(Dispatcher& d) {
    d.Register(95, SerialSpeechList);
    d.Register(96, RestoreList);
    d.Register(97, CreateSpeechList);
    d.Register(98, StateSpeechList);
    d.Register(99, EraseList);
    RegisterPart<ListPart<SpeechFile, &SpeechFileList::files>>(d, 100, 101, 102, 103);
    RegisterPart<ListPart<ReportPlan, &SpeechFileList::plans>>(d, 157, 158, 159, 160);
    RegisterPart<ListPart<Report, &SpeechFileList::reports>>(d, 161, 162, 163, 164);
    RegisterPart<FilePart<DiffSpeech, &SpeechFile::diffs>>(d, 106, 107, 108, 109);
    RegisterPart<FilePart<CommonEnergy, &SpeechFile::energies>>(d, 110, 111, 112, 113);
    RegisterPart<FilePart<ZeroCross, &SpeechFile::zeroCrosses>>(d, 114, 115, 116, 117);
    RegisterPart<FilePart<WordBorders, &SpeechFile::borders>>(d, 149, 150, 151, 152);
    RegisterPart<FilePart<Spectrum, &SpeechFile::spectra>>(d, 170, 171, 172, 173);
    RegisterPart<FilePart<Feature, &SpeechFile::features>>(d, 182, 183, 184, 185);
    RegisterPart<FilePart<Hypothesis, &SpeechFile::hypotheses>>(d, 289, 290, 291, 292);
    RegisterPart<FilePart<FractalDimension, &SpeechFile::fracdims>>(d, 473, 474, 475, 476);
    RegisterPart<FilePart<TranscriptionPattern, &SpeechFile::transcriptions>>(d, 525, 526, 527,
                                                                              528);
    RegisterPart<FilePart<EventSequence, &SpeechFile::sequences>>(d, 580, 581, 582, 583);
    d.Register(408, MultiDismissSpectrumCommand);
    d.Register(449, MultiDismissDiffCommand);
    d.Register(450, MultiDismissFeatureCommand);
}
