// A list of speech-base speakers, as "restore sdictorlist" reads it into the session.
#include "fuzz_support.h"
#include "speechbase/speech_base_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.sdr");
    Refusable([&] { RestoreSpeechBaseDictorList(Session(), path); });
    return 0;
}
