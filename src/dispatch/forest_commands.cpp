// Forest and event commands: the forests with their decision trees (index
// checks of the family template) and their files, and the operational
// analysis of speech files into event sequences.

#include <string>

#include "analysis/forest.h"
#include "analysis/operation_analysis.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/family_template.h"
#include "recognition/codebooks.h"
#include "speech/speech_file_list.h"

namespace {

// The forests as a family of the template.
struct Forests {
    static constexpr auto kLists = &Workspace::forests;
    static constexpr const char* kHeader = "состав объекта forest:";
    static void Refresh(Workspace& workspace) { RefreshForestGrid(workspace); }
    static void Erase(Workspace& workspace, std::int32_t index) { EraseForest(workspace, index); }
    // No name of this family enters a composed command line.
    template <class T>
    static void CheckName(const std::string&) {}
};

constexpr const char* kSpeechListFailure = "неправильный индекс списка файлов";
constexpr const char* kApsListFailure = "неправильный индекс списка кодовых книг";
constexpr const char* kEventCodebookFailure = "неправильный индекс  кодовой книги событий";

// The event codebook that a command names by its codebook-list index and
// codebook index, both checked.
const AcousticEventCB& EventCodebook(CommandContext& c, std::int32_t listIndex,
                                     std::int32_t codebookIndex) {
    return Element(Element(c.workspace.apsLists, listIndex, kApsListFailure).events, codebookIndex,
                   kEventCodebookFailure);
}

// 595 "eventize speech" <list> <file> <sequence> <codebook list> <codebook>
void EventizeSpeech(CommandContext& c) {
    const auto& i = c.integers;
    SpeechFile& file = Element(Element(c.workspace.speechFileLists, i[0], kSpeechListFailure).files,
                               i[1], "неправильный индекс списка эталонов");
    c.workspace.operationAnalysis->Eventize(file, i[2], EventCodebook(c, i[3], i[4]));
}

// 596 "multieventize speech" <list> <codebook list> <codebook>
void MultiEventizeSpeech(CommandContext& c) {
    const auto& i = c.integers;
    const SpeechFileList& list = Element(c.workspace.speechFileLists, i[0], kSpeechListFailure);
    EventCodebook(c, i[1], i[2]);
    c.workspace.operationAnalysis->EventizeList(c.workspace, list, i[0], i[1], i[2]);
}

}  // namespace

void RegisterForestCommands(Dispatcher& d) {
    d.Register(584, [](CommandContext& c) { SaveForest(c.workspace, c.texts[0], c.integers[0]); });
    d.Register(585, [](CommandContext& c) { RestoreForest(c.workspace, c.texts[0]); });
    d.Register(586, ListCommands<Forests>::Create);
    d.Register(587, ListCommands<Forests>::State);
    d.Register(588, ListCommands<Forests>::Erase);
    RegisterPart<ListPart<Forests, &Forest::trees>>(d, 589, 590, 591, 592);
    d.Register(595, EventizeSpeech);
    d.Register(596, MultiEventizeSpeech);
}
