// The attach reader: the input is the attach file beside a small valid
// recording, loaded as "load speech" loads both.
#include "fuzz_support.h"
#include "speech/speech_file.h"
#include "speech/speech_file_loader.h"

namespace {

// A 16-bit mono PCM WAV file of four samples at 8000 samples per second.
const std::uint8_t kRecording[] = {
    'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
    1,   0,   1,   0,   0x40, 0x1f, 0, 0, 0x80, 0x3e, 0, 0, 2, 0, 16, 0,
    'd', 'a', 't', 'a', 8, 0, 0, 0, 0, 0, 0xe8, 0x03, 0x18, 0xfc, 0, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string recording = InputFile(kRecording, sizeof kRecording, "input.wav");
    InputFile(data, size, "input.txt");
    SpeechFile file;
    Refusable([&] { SpeechFileLoader().LoadSpeech(recording, file); });
    return 0;
}
