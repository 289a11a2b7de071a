// A metacode file, as "restore metacode" reads it into the session.
#include "fuzz_support.h"
#include "metacode/metacode_views.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.mc");
    Refusable([&] { RestoreMetaCode(Session(), path); });
    return 0;
}
