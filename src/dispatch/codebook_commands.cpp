// Codebook commands: the codebook lists with their four kinds of codebooks
// (index checks of the family template), their files, and the settings of
// the clusteriser, the external-model parser and the vector quantiser,
// stored as typed.

#include <string>

#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/family_template.h"
#include "dispatch/speech_indices.h"
#include "recognition/clusterizer.h"
#include "recognition/codebook_lists.h"
#include "recognition/codebooks.h"
#include "recognition/hmm.h"
#include "recognition/peripheral_parser.h"
#include "recognition/vector_quantizer.h"

namespace {

// The codebook lists as a family of the template: the four kinds share the
// show-all header and the page, which shows every list whichever kind
// changed.
struct ApsLists {
    static constexpr auto kLists = &Workspace::apsLists;
    static constexpr const char* kHeader = "состав объекта APS:";
    static void Refresh(Workspace& workspace) { RefreshAPSListGrid(workspace); }
    static void Erase(Workspace& workspace, std::int32_t index) { EraseAPSList(workspace, index); }
    // No name of this family enters a composed command line.
    template <class T>
    static void CheckName(const std::string&) {}
};

// 314 "set" "cluster" "nuclearparam"
void SetClusterParameters(CommandContext& c) {
    Clusterizer& clusterizer = *c.workspace.clusterizer;
    clusterizer.StartRadius = c.integers[0];
    clusterizer.PrimaryCount = c.integers[1];
    clusterizer.MinW = c.integers[2];
    clusterizer.CenterIter = c.integers[3];
    clusterizer.NeSigma = c.integers[4];
}

// 315, 359, 360 "cluster" "nuclear" and the source
template <std::int32_t source>
void ClusterNuclear(CommandContext& c) {
    const SpeechFileList& list =
        SubObjectAt(c, 0, c.workspace.speechFileLists, "неправильный индекс списка файлов");
    APSList& codebooks = SubObjectAt(c, 1, c.workspace.apsLists, "неправильный индекс списка АФП");
    APS& codebook = SubObjectAt(c, 2, codebooks.apses, "неправильный индекс АФП");
    Clusterizer& clusterizer = *c.workspace.clusterizer;
    clusterizer.ClusterNuclear(list, codebook, source, clusterizer.StartRadius, clusterizer.MinW,
                               clusterizer.PrimaryCount, clusterizer.CenterIter,
                               clusterizer.NeSigma, c.workspace.progressController.get());
}

PeripheralParser& Parser(CommandContext& c) { return *c.workspace.peripheralParser; }

}  // namespace

void RegisterCodebookCommands(Dispatcher& d) {
    d.Register(271, [](CommandContext& c) { SaveAPSList(c.workspace, c.texts[0], c.integers[0]); });
    d.Register(272, [](CommandContext& c) { RestoreAPSList(c.workspace, c.texts[0]); });
    d.Register(273, ListCommands<ApsLists>::Create);
    d.Register(274, ListCommands<ApsLists>::State);
    d.Register(275, ListCommands<ApsLists>::Erase);
    RegisterPart<ListPart<ApsLists, &APSList::apses>>(d, 276, 277, 278, 279);
    RegisterPart<ListPart<ApsLists, &APSList::gaussMixes>>(d, 509, 510, 511, 512);
    RegisterPart<ListPart<ApsLists, &APSList::allophones>>(d, 513, 514, 515, 516);
    RegisterPart<ListPart<ApsLists, &APSList::events>>(d, 576, 577, 578, 579);
    d.Register(314, SetClusterParameters);
    d.Register(315, ClusterNuclear<kClusterUnnormalised>);
    d.Register(359, ClusterNuclear<kClusterNormGlobal>);
    d.Register(360, ClusterNuclear<kClusterNormWord>);
    d.Register(531, [](CommandContext& c) { Parser(c).OutIndex = c.integers[0]; });
    d.Register(532, [](CommandContext& c) { Parser(c).OutUnderIndex = c.integers[0]; });
    d.Register(533, [](CommandContext& c) { Parser(c).CodeIndexList = c.integers[0]; });
    d.Register(534, [](CommandContext& c) { Parser(c).CodeIndex = c.integers[0]; });
    d.Register(535, [](CommandContext& c) { Parser(c).ParseHTKFile(c.workspace, c.texts[0], 1); });
    d.Register(537,
               [](CommandContext& c) { c.workspace.vectorQuantizer->MatrixType = c.integers[0]; });
}
