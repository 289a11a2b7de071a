// A sample dump, as "debinarize speech buf" reads it. The first two bytes
// are the command's parameters: the sample width (8, 16 or 32 bits) and the
// sample count (-1 to 254); the rest is the file.
#include "fuzz_support.h"
#include "speech/speech_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::int32_t widths[] = {8, 16, 32};
    const std::int32_t bits = widths[data[0] % 3];
    const std::int32_t count = std::int32_t{data[1]} - 1;
    const std::string path = InputFile(data + 2, size - 2, "input.sb");
    SpeechFile file;
    Refusable([&] { file.DebinarizeBuffer(path, 8000, bits, count); });
    return 0;
}
