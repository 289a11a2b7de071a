// A sample dump as assembler text, as "debinarize speech asm" reads it.
#include "fuzz_support.h"
#include "speech/speech_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.asm");
    SpeechFile file;
    Refusable([&] { file.DebinarizeAsm(path); });
    return 0;
}
