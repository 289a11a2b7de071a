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
#include "dispatch/family_template.h"
#include "speech/speech_file_list.h"
#include "speech/speech_lists.h"

namespace {

// The speech-file lists as a family of the template.
struct SpeechLists {
    static constexpr auto kLists = &Workspace::speechFileLists;
    static constexpr const char* kHeader = "состав объекта speech:";
    static void Refresh(Workspace& workspace) { RefreshSpeechListGrid(workspace); }
    static void Erase(Workspace& workspace, std::int32_t index) {
        EraseSpeechList(workspace, index);
    }
    // Lists and speech files are named in the command lines of the batches.
    template <class T>
    static void CheckName(const std::string& name) {
        if constexpr (std::is_same_v<T, SpeechFileList> || std::is_same_v<T, SpeechFile>)
            CheckComposableName(name);
    }
};

// The four commands of a kind of object that a speech file owns.
template <class T, std::vector<std::unique_ptr<T>> SpeechFile::*kObjects>
struct FilePart {
    static SpeechFile& File(CommandContext& c, const Shape& shape) {
        return Element(FamilyList<SpeechLists>(c, shape.list).files, c.integers[1], shape.object);
    }
    static void ShowAll(CommandContext& c) {
        PrintNames(c, "состав объекта speechfiles:", File(c, kShowAll).*kObjects);
    }
    static void Create(CommandContext& c) {
        Append(c, File(c, kCreate).*kObjects, SpeechLists::Refresh);
    }
    static void State(CommandContext& c) {
        std::vector<std::string> lines;
        Element(File(c, kState).*kObjects, c.integers[2], kState.subObject).Info(lines);
        PrintLines(c, lines);
    }
    static void Dismiss(CommandContext& c) {
        auto& objects = File(c, kDismiss).*kObjects;
        Element(objects, c.integers[2], kDismiss.subObject);
        Remove(c, objects, c.integers[2], SpeechLists::Refresh);
    }
};

// 95 "serial speechlist"
void SerialSpeechList(CommandContext& c) { SaveSpeechList(c.workspace, c.texts[0], c.integers[0]); }

// 96 "restore speechlist"
void RestoreList(CommandContext& c) { RestoreSpeechList(c.workspace, c.texts[0]); }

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
    d.Register(97, ListCommands<SpeechLists>::Create);
    d.Register(98, ListCommands<SpeechLists>::State);
    d.Register(99, ListCommands<SpeechLists>::Erase);
    RegisterPart<ListPart<SpeechLists, &SpeechFileList::files>>(d, 100, 101, 102, 103);
    RegisterPart<ListPart<SpeechLists, &SpeechFileList::plans>>(d, 157, 158, 159, 160);
    RegisterPart<ListPart<SpeechLists, &SpeechFileList::reports>>(d, 161, 162, 163, 164);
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
