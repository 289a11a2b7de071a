// A compatibility-dictionary file, as "restore compdict" reads it.
#include "fuzz_support.h"
#include "texts/dictionary_views.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.cdi");
    Refusable([&] { RestoreCompatibilityDict(Session(), path); });
    return 0;
}
