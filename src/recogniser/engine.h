#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "recogniser/pattern_store.h"
#include "recogniser/settings.h"
#include "recogniser/sink.h"

inline constexpr int kRawRingLength = 50000;
inline constexpr int kDiffRingLength = 800;
inline constexpr int kFrameRingLength = 400;
inline constexpr int kFftLength = 512;
inline constexpr int kTraceChannelCount = 9;
inline constexpr int kBufferALength = 16384;

using Frame = std::array<float, kBands>;

// The isolated-word recogniser: one object holds all of its state, the
// settings, the state number, the per-sample front end with its rings, the
// pattern store and the bookkeeping of the two tests. Samples arrive one at a
// time through ProcessSample; what the window shows goes to the sink.
//
// The members keep the order in which the recogniser's state is built: plain
// values first, then the pattern store, the two copies taken at start, the
// trace channels, the ranking, the test maps and the test word and path.
class Engine {
  public:
    explicit Engine(RecogniserSink& sink);

    // ---- States and the window's fields -------------------------------------
    // Enters `state`: resets the sample count for a noise-estimation state,
    // shows the status text and the word list, and takes over the settings
    // (both corridor widths from the one corridor value).
    void SetState(std::uint8_t state);
    void ShowMessageText(const std::string& text);
    static std::string StateText(int state);

    // ---- Per-sample front end -------------------------------------------------
    void ResetRecogniser();
    void ProcessSample(std::int16_t x);
    // Every sample of a 16-bit mono WAV file through ProcessSample.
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

    // ---- Runs started in state 1 (the window's buttons and menu) -------------
    // Each run answers false when it ended on a failure, whose text is then
    // the message. Settings: the load sets state 1 first; a file that cannot
    // be opened is skipped without a message.
    bool LoadSettingsFile(const std::string& path);
    void SaveSettingsFile(const std::string& chosen) const;
    bool LoadPatterns(const std::vector<std::string>& files);
    bool RecogniseFiles(const std::vector<std::string>& files);
    bool BorderTest();
    bool AccuracyTest();
    // Removes slot `slot` and moves the later slots down.
    void DeleteWord(int slot);
    // Plays slot `slot` as a recognition from a file, so that its borders can
    // be taken over with MarkBorders.
    bool ShowWord(int slot);
    void MarkBorders();

    // ---- Settings (the settings page is their live source) --------------------
    RecogniserSettings settings;

    // ---- State and control ----------------------------------------------------
    std::uint8_t recogniserState = 0;
    std::int32_t sampleCount = 0;
    std::int16_t patternCount = 0;
    std::int16_t currentPattern = 0;
    std::uint8_t replacePattern = 0;
    std::int32_t shownPattern = -1;
    std::uint8_t testWordSeen = 0;
    std::int32_t frameNormMode = 2;
    std::int32_t frontEndBusy = 0;

    // ---- Objects, in construction order ---------------------------------------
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
    // The common start of every run: false, with the message, outside state 1.
    bool Stopped();
    void ShowWordList();
    // A test's slot: its state, a fresh run, the message, cleared borders.
    void StartTestSlot(int slot, std::uint8_t state);
    // Plays a test recording. A failure ends the test with its text as the
    // message and state 1; a stop during the recording ends it with
    // "тест прерван".
    enum class Played { kOn, kFailed, kStopped };
    Played PlayTestRecording(const std::string& path);

    RecogniserSink& sink_;
};

// A real in the general form with at most five significant digits: plain
// decimals from 0.0001 to below 100000, otherwise mantissa, "E" and the
// exponent without "+" or leading zeros.
std::string GeneralFive(float value);
