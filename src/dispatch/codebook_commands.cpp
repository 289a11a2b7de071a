// Codebook commands: the settings of the clusteriser, the external-model
// parser and the vector quantiser, stored as typed.

#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "recognition/clusterizer.h"
#include "recognition/peripheral_parser.h"
#include "recognition/vector_quantizer.h"

namespace {

// 314 "set" "cluster" "nuclearparam"
void SetClusterParameters(CommandContext& c) {
    Clusterizer& clusterizer = *c.workspace.clusterizer;
    clusterizer.StartRadius = c.integers[0];
    clusterizer.PrimaryCount = c.integers[1];
    clusterizer.MinW = c.integers[2];
    clusterizer.CenterIter = c.integers[3];
    clusterizer.NeSigma = c.integers[4];
}

PeripheralParser& Parser(CommandContext& c) { return *c.workspace.peripheralParser; }

}  // namespace

void RegisterCodebookCommands(Dispatcher& d) {
    d.Register(314, SetClusterParameters);
    d.Register(531, [](CommandContext& c) { Parser(c).OutIndex = c.integers[0]; });
    d.Register(532, [](CommandContext& c) { Parser(c).OutUnderIndex = c.integers[0]; });
    d.Register(533, [](CommandContext& c) { Parser(c).CodeIndexList = c.integers[0]; });
    d.Register(534, [](CommandContext& c) { Parser(c).CodeIndex = c.integers[0]; });
    d.Register(537,
               [](CommandContext& c) { c.workspace.vectorQuantizer->MatrixType = c.integers[0]; });
}
