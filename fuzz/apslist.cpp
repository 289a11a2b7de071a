// A codebook list, as "restore APSlist" reads it into the session.
#include "fuzz_support.h"
#include "recognition/codebook_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.aps");
    Refusable([&] { RestoreAPSList(Session(), path); });
    return 0;
}
