// An association-dictionary file, as "restore AML" reads it.
#include "fuzz_support.h"
#include "texts/dictionary_views.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.aml");
    Refusable([&] { RestoreAssociativeAgregate(Session(), path); });
    return 0;
}
