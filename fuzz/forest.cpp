// A forest, as "restore forest" reads it into the session, then the state
// text of each of its trees, which walks the node links. The forests outlive
// the clearing of the session's lists, so the target removes them itself.
#include <string>
#include <vector>

#include "analysis/forest.h"
#include "console/workspace.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.tf");
    Refusable([&] {
        Workspace& session = Session();
        RestoreForest(session, path);
        std::vector<std::string> lines;
        for (const auto& tree : session.forests.back()->trees) tree->Info(lines);
        session.forests.clear();
    });
    return 0;
}
