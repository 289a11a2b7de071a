#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "recogniser/pattern_store.h"
#include "recogniser/settings.h"
#include "recogniser/sink.h"
#include "recogniser/wav.h"

inline constexpr int kRawRingLength = 50000;
inline constexpr int kDiffRingLength = 800;
inline constexpr int kFrameRingLength = 400;
inline constexpr int kFftLength = 512;
inline constexpr int kTraceChannelCount = 9;
inline constexpr int kBufferALength = 16384;

using Frame = std::array<float, kBands>;

class Microphone;

// The isolated-word recogniser: one object holds all of its state, the
// settings, the state number, the per-sample front end with its rings, the
// pattern store and the bookkeeping of the two tests. Samples arrive one at a
// time through ProcessSample; what the window shows goes to the sink.
//
// The members keep the order in which the recogniser's state is built: plain
// values first, then the pattern store, the two copies taken at start, the
// trace channels, the ranking, the test maps and the test word and path.
//
// Samples come from one feeder at a time: the microphone's capture thread
// in the microphone states, or a file run on the caller's thread. Every run
// starts in state 1 and closes the microphone first (closing waits for the
// capture thread), so the two never feed together.
class Engine {
  public:
    explicit Engine(RecogniserSink& sink);
    // Stops and closes the microphone before anything else goes.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- States and the window's fields -------------------------------------
    // Enters `state`: resets the sample count for a noise-estimation state,
    // takes over the page settings (both corridor widths from the one
    // corridor value) before the new state takes effect, and shows the
    // state and the word list.
    void SetState(std::uint8_t state);
    void ShowMessageText(const std::string& text);
    static std::string StateText(int state);

    // ---- Per-sample front end -------------------------------------------------
    void ResetRecogniser();
    void ProcessSample(std::int16_t x);
    // Every sample of a 16-bit mono WAV file through ProcessSample. A
    // failure is also told to the sink with the file's name.
    void FeedWav(const std::string& path);

    // ---- Features and matching ------------------------------------------------
    static void RealFft(float* data, int n);
    static float FrameNorm(const float* frame);
    static float FrameDistance(const float* x, const float* y);
    int WordFrameCount() const;
    const float* WordFrame(int p, int k) const;
    void NormalizeWordFrames();
    void StorePatternFrames();
    float MatchPattern(int p) const;
    std::int16_t RecognizeWord();

    // ---- Word ends and test results -------------------------------------------
    void OnWordDetected();
    static void AddTestResult(std::map<std::string, std::int32_t>& results, const std::string& word,
                              std::int32_t code);

    // ---- Settings page ------------------------------------------------------
    // Changes one page setting by its settings-file key, checked as a line of
    // the settings file would be (throws Failure with that text). Thread-safe.
    // SetState copies the page settings into `settings`.
    void SetPageSetting(const std::string& key, const std::string& value);
    RecogniserSettings PageSettings() const;
    // `settings` onto the page: the page settings take them and the sink
    // shows them.
    void ShowSettings();

    // The common start of every run: false, with the message, outside state
    // 1 or while a file run is on.
    bool Stopped();
    // Empties every slot and the pattern word set; patternCount is left to
    // the caller.
    void ClearPatterns();
    // The words of the patterns, in slot order, as the word list shows them.
    std::vector<std::string> PatternWords() const;

    // ---- Microphone runs --------------------------------------------------
    // "Прослушивание": outside state 1 (or while a file run is on) nothing,
    // false; otherwise the microphone restarted, then state 2. A device that
    // cannot be opened: false, its text in the message field, state stays 1.
    bool StartListening();
    // "Остановка": stops and closes the microphone, state 1. Dictation
    // stopped midway leaves patternCount equal to the slots filled.
    void StopListening();
    // Dictation once the nickname (speechLoader.nickname) and the word list
    // (speechLoader.currentDictionary, dictionaryName) are settled: the
    // speaker folder, the slots cleared, the first prompt, state 11, the
    // microphone. `folder`: where the speaker folder is made when the
    // dictionary name is the default one (a list read from a file keeps its
    // folder beside the file). Refusals show their text and answer false.
    bool StartDictation(const std::string& folder);
    // "Добавление"/"Изменение" once currentPattern, replacePattern and the
    // slot's word are set: the prompt, a fresh front end, state 13, the
    // microphone. Refusals show their text and answer false.
    bool StartPatternRecording();
    // The samples of one buffer the microphone handed back, 16-bit
    // little-endian, each through ProcessSample. Runs on the capture thread;
    // a failure becomes the message and never leaves it.
    void FeedCaptured(const std::uint8_t* bytes, std::size_t count);

    // ---- Runs started in state 1 (the window's buttons and menu) -------------
    // Each run answers false when it ended on a failure, whose text is then
    // the message. Settings: the load sets state 1 first; a file that cannot
    // be opened is skipped without a message (the sink is told of it); a
    // loaded file reaches the page.
    bool LoadSettingsFile(const std::string& path);
    void SaveSettingsFile(const std::string& chosen) const;
    bool LoadPatterns(const std::vector<std::string>& files);
    bool RecogniseFiles(const std::vector<std::string>& files);
    bool BorderTest();
    bool AccuracyTest();
    // "Удалить слово": removes slot `slot` and moves the later slots down.
    // Refused outside state 1 (false, with the message).
    bool DeleteWord(int slot);
    // Plays slot `slot` as a recognition from a file, so that its borders can
    // be taken over with MarkBorders.
    bool ShowWord(int slot);
    // "Правильные границы!": the borders of the last word the shown run
    // closed become the pattern's marked ones, and its description is
    // rewritten. Refused during a run, without a shown pattern, and when the
    // shown run closed no word; false then.
    bool MarkBorders();

    // ---- Word ends 12 and 14 ------------------------------------------------
    // The samples of the word just detected, cut from the raw ring: with 2M
    // samples before it, M after it and then the first M of those before it
    // once more (dictation), or M on either side (adding or replacing);
    // M = MAX_PAUSE_LEN. A start before the run's first sample is taken from
    // that sample; samples not yet recorded are silence. Throws when the ring
    // cannot hold the cut.
    std::vector<std::int16_t> CutWordBuffer(bool dictation) const;
    // The folder that recordings of added words go to: the speaker folder of
    // the last dictation, else the folder of the loaded recordings, else the
    // current folder.
    std::string RecordingFolder() const;

    // ---- Settings (the settings page is their live source) --------------------
    RecogniserSettings settings;

    // ---- State and control ----------------------------------------------------
    // Read by the window's thread while the capture thread may change it.
    std::atomic<std::uint8_t> recogniserState{0};
    std::int32_t sampleCount = 0;
    std::int16_t patternCount = 0;
    std::int16_t currentPattern = 0;
    std::uint8_t replacePattern = 0;
    std::int32_t shownPattern = -1;
    std::uint8_t testWordSeen = 0;
    std::int32_t frameNormMode = 2;

    // ---- Objects, in construction order ---------------------------------------
    // The one microphone: 22050 Hz 16-bit mono, two buffers of 64 ms, each
    // handed to FeedCaptured on its capture thread.
    std::unique_ptr<Microphone> microphone;
    SpeechLoader speechLoader;
    std::int16_t zeroCrossLimit;  // the crossing threshold at start, never changed
    std::int16_t frameCountdown;
    std::vector<std::vector<std::int32_t>> traceChannels;
    std::map<float, std::string> distanceRanking;
    std::map<std::string, std::int32_t> borderTestResults;
    std::map<std::string, std::int32_t> accuracyTestResults;
    std::string testWord;
    std::string testPath;

    // ---- Test counters ----------------------------------------------------------
    std::int32_t markedPatternCount = 0;
    std::int32_t detectorMissCount = 0;
    std::int32_t borderMissCount = 0;
    std::int32_t accuracyAttempts = 0;
    std::int32_t accuracyWrongWord = 0;
    std::int32_t accuracyMissed = 0;
    std::int32_t accuracyFalseAccept = 0;
    std::int32_t accuracyNoBorders = 0;

    // ---- Front-end working state ------------------------------------------------
    // Speech and pause lengths and the noise peak are 32-bit: a word or pause
    // over 1.49 s is measured, and a -32768 sample has its magnitude 32768.
    std::array<std::int16_t, kBufferALength> bufferA{};
    std::uint16_t bufferAPos = 0;
    std::uint16_t warmUpCount = 0;
    std::uint16_t skipCount = 0;
    std::uint16_t noiseCount = 0;
    std::int32_t signalSum = 0;
    std::int32_t signalSumMax = 0;
    std::int32_t diffSum = 0;
    std::int32_t diffSumMax = 0;
    std::int32_t noisePeak = 0;
    std::int32_t crossCount = 0;
    std::array<std::int16_t, kRawRingLength> rawRing{};

    std::int32_t speechLen = -1;
    std::int32_t pauseLen = -1;
    std::uint8_t inSpeech = 0;
    std::uint16_t wordStartFrame = 0;
    std::uint16_t wordEndFrame = 0;
    std::int32_t wordStartSample = 0;
    std::int32_t wordEndSample = 0;
    // Word ends since the front end was reset: a detector may set a start
    // without ever closing a word.
    std::int32_t wordsDetected = 0;
    // The borders of the last word closed since then, the one the diagrams
    // show: a detector may open another word after it (in the silence that
    // ends a recording) and move wordStartSample past that word's end.
    std::int32_t closedWordStart = 0;
    std::int32_t closedWordEnd = 0;

    std::array<std::int16_t, kDiffRingLength> diffRing{};
    std::uint16_t diffRingPos = 0;
    std::array<Frame, kFrameRingLength> frameRing{};
    std::uint16_t frameIndex = 0;
    std::array<float, kFftLength> fftBuffer{};
    std::array<std::int16_t, 24> bandLo{};
    std::array<std::int16_t, 24> bandHi{};
    std::array<float, kFftLength> hammingWindow{};

  private:
    void DetectWordEz();
    void DetectWord();
    void AddFeatureSample(std::int16_t d);
    void StoreFrame(const Frame& e);
    float PatternFrameDistance(int p, int a, int b) const;
    void ShowRecognition(std::int16_t r);
    void JudgeBorders();
    void JudgeRecognition();
    // The page settings into `settings`, both corridor widths from the one
    // corridor value.
    void TakePageSettings();
    void ShowWordList();
    // Closes the microphone, waiting for the capture thread to finish the
    // buffer it is feeding.
    void CloseMicrophone();
    // Closes the microphone, resets the front end and opens the device
    // again, without recording yet: the caller enters its state first, so
    // that no sample reaches the front end in the state before. Throws when
    // the device cannot be opened.
    void OpenMicrophone();
    // OpenMicrophone with its failure as the message; false then.
    bool MicrophoneOpened();
    void RecordDictatedWord();
    void RecordAddedWord();
    // The file an added or replaced word is written to: its repeat number,
    // raised past every name that another slot's recording or another file
    // already holds.
    std::string AddedWordPath() const;
    // The description beside reference recording `wavPath` into `slot`: a
    // missing or UTF-8 one is warned of, a failure is told with its name.
    void ReadReferenceDescription(const std::string& wavPath, int slot);
    // A test's slot: its state, a fresh run, the message, cleared borders.
    void StartTestSlot(int slot, std::uint8_t state);
    // Plays a test recording. A failure ends the test with its text as the
    // message and state 1; a stop during the recording ends it with
    // "тест прерван".
    enum class Played { kOn, kFailed, kStopped };
    Played PlayTestRecording(const std::string& path);

    RecogniserSink& sink_;
    // Guards the page settings, and `settings` while a state change copies
    // them (the capture thread may change state while the window saves).
    mutable std::mutex pageMutex_;
    RecogniserSettings pageSettings_;  // the settings page's committed values
    bool fileRunOn_ = false;           // a file run feeds the front end
    // The words of the running dictation, taken from the current dictionary
    // at its start: the dictionary editor may change that one meanwhile on
    // the window's thread.
    std::vector<std::string> dictationWords_;
    // Marks a file run as the feeder for its lifetime.
    class FileRun;
};

// A real in the general form with at most five significant digits: plain
// decimals from 0.0001 to below 100000, otherwise mantissa, "E" and the
// exponent without "+" or leading zeros.
std::string GeneralFive(float value);

// The prompt for a word to be said: скажите and the word in double quotes.
std::string WordPrompt(const std::string& word);
