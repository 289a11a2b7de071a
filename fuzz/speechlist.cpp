// A speech-file list, as "restore speechlist" reads it into the session.
#include "fuzz_support.h"
#include "speech/speech_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.spl");
    Refusable([&] { RestoreSpeechList(Session(), path); });
    return 0;
}
