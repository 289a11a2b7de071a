// The recogniser's microphone runs: listening, dictation, and the recording
// of one word to add or replace. The microphone's worker is the capture
// thread: it hands every buffer to FeedCaptured, which feeds the front end.

#include <sys/stat.h>

#include "console/composable_name.h"
#include "console/failure.h"
#include "platform/cp1251.h"
#include "recogniser/engine.h"
#include "speech/microphone.h"

namespace {

bool IsMicrophoneState(int state) {
    return state == 2 || state == 3 || state == 5 || (state >= 11 && state <= 14);
}

// A word or nickname becomes part of a file name in the speaker's folder:
// the refusal of one that cannot, or nothing.
std::string NameRefusal(const std::string& name) {
    if (!name.empty() && IsFileNamePart(name)) return "";
    return "не годится для имени файла: " + name;
}

}  // namespace

std::string WordPrompt(const std::string& word) { return "скажите \"" + word + "\""; }

void Engine::CloseMicrophone() { microphone->Close(); }

void Engine::OpenMicrophone() {
    CloseMicrophone();
    // The fresh front end counts its warm-up and its first frame with the
    // settings the run's first state change takes.
    TakePageSettings();
    ResetRecogniser();
    microphone->Open();
}

bool Engine::MicrophoneOpened() {
    try {
        OpenMicrophone();
    } catch (const Failure& failure) {
        ShowMessageText(failure.what());
        return false;
    }
    return true;
}

bool Engine::StartListening() {
    if (recogniserState != 1 || fileRunOn_) return false;
    if (!MicrophoneOpened()) return false;
    SetState(2);
    microphone->Start();
    return true;
}

void Engine::StopListening() {
    // Stop hands back the buffer being filled, whose recorded samples are
    // fed before it returns; Close then waits for the capture thread.
    microphone->Stop();
    microphone->Close();
    const int state = recogniserState;
    if (state == 11 || state == 12) patternCount = currentPattern;
    SetState(1);
}

bool Engine::StartDictation(const std::string& folder) {
    if (!Stopped()) return false;
    SpeechLoader& s = speechLoader;
    std::string refusal = NameRefusal(s.nickname);
    for (const std::string& word : s.currentDictionary)
        if (refusal.empty()) refusal = NameRefusal(word);
    if (s.currentDictionary.empty()) refusal = "список слов для диктовки пуст";
    if (s.currentDictionary.size() > static_cast<std::size_t>(kSlotCount))
        refusal = "в списке для диктовки больше 1000 слов";
    if (!refusal.empty()) {
        ShowMessageText(refusal);
        return false;
    }
    if (!MicrophoneOpened()) return false;

    // A list read from a file keeps its speakers' folders beside itself.
    const std::string base = s.dictionaryName != "default" || folder.empty()
                                 ? s.dictionaryName
                                 : folder + "/" + s.dictionaryName;
    s.speakerDirectory = base + "_" + s.nickname;
    // An existing folder is recorded into all the same.
    if (mkdir(Cp1251ToUtf8(s.speakerDirectory).c_str(), 0777) != 0)
        ShowMessageText("не удается создать директорию");
    currentPattern = 0;
    ClearPatterns();
    dictationWords_ = s.currentDictionary;
    ShowMessageText(WordPrompt(dictationWords_[0]));
    SetState(11);
    microphone->Start();
    return true;
}

bool Engine::StartPatternRecording() {
    // The count is read only once no run can change it on the capture
    // thread.
    if (!Stopped()) return false;
    if (replacePattern == 0 && patternCount >= kSlotCount) return false;
    if (currentPattern < 0 || currentPattern > patternCount || currentPattern >= kSlotCount ||
        (replacePattern == 1 && currentPattern == patternCount))
        return false;
    const std::string& word = speechLoader.slotWords[currentPattern];
    const std::string& nickname = speechLoader.nickname;
    // Without a dictation this session the nickname is empty.
    std::string refusal = NameRefusal(word);
    if (refusal.empty() && !nickname.empty()) refusal = NameRefusal(nickname);
    if (!refusal.empty()) {
        ShowMessageText(refusal);
        return false;
    }
    if (!MicrophoneOpened()) return false;
    ShowMessageText(WordPrompt(word));
    SetState(13);
    microphone->Start();
    return true;
}

void Engine::FeedCaptured(const std::uint8_t* bytes, std::size_t count) {
    try {
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            const auto x = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
            // Outside the microphone states a sample is only counted.
            if (IsMicrophoneState(recogniserState))
                ProcessSample(x);
            else
                ++sampleCount;
        }
    } catch (const std::exception& failure) {
        // Nothing on the capture thread may end it: the text goes to the
        // message field and the device goes on.
        ShowMessageText(failure.what());
    }
}
