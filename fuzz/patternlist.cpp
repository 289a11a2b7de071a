// A pattern list, as "restore patternlist" reads it into the session.
#include "fuzz_support.h"
#include "recognition/pattern_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.ptl");
    Refusable([&] { RestoreFVPatternList(Session(), path); });
    return 0;
}
