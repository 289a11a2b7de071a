// A text file, as "load" reads it into the session: the text loader, then
// the code-page detection of its row in the objects window.
#include "fuzz_support.h"
#include "texts/text_handlers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.txt");
    Refusable([&] { LoadText(Session(), path); });
    return 0;
}
