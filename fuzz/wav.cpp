// The speech-file loader on a WAV file, as "load speech" runs it: the format
// test, the WAV reader, and the attach reader (which finds no attach file).
#include "fuzz_support.h"
#include "speech/speech_file.h"
#include "speech/speech_file_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.wav");
    SpeechFile file;
    Refusable([&] { SpeechFileLoader().LoadSpeech(path, file); });
    return 0;
}
