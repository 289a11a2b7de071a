// An HTK model file, as "parse HTKfile HMM" reads it into a word model and a
// Gauss-mixture codebook of the session.
#include "console/workspace.h"
#include "fuzz_support.h"
#include "recognition/codebooks.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "recognition/peripheral_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.mmf");
    Workspace& workspace = Session();
    workspace.patternLists.push_back(MakeOwned<FVPatternList>());
    workspace.patternLists[0]->models.push_back(std::make_unique<HMM>());
    workspace.apsLists.push_back(MakeOwned<APSList>());
    workspace.apsLists[0]->gaussMixes.push_back(std::make_unique<GaussMix>());
    PeripheralParser& parser = *workspace.peripheralParser;
    parser.OutIndex = parser.OutUnderIndex = parser.CodeIndexList = parser.CodeIndex = 0;
    Refusable([&] { parser.ParseHTKFile(workspace, path, 1); });
    return 0;
}
