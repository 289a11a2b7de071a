/*
 * Runs the recogniser's per-sample front end and its state changes. In a noise-estimation state
 * ProcessSample passes over samples, then keeps sliding sums of sample and difference magnitudes,
 * taking their maxima as the noise level, then enters the paired detection state through SetState.
 * In a detection state it counts crossings of the noise peak and calls one of two word detectors,
 * which set the word's borders and call OnWordDetected once a long pause closes it. Each sample
 * handled outside state 1 goes into the raw ring and the trace channels. SetState and the
 * settings-page methods share the page settings under one mutex.
 */
#include "recogniser/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "speech/microphone.h"

namespace {

// After a reset, a noise-estimation state passes over these samples and then measures
// kNoiseSamples more; with both at 2200, the 4401st sample is the one that enters detection.
constexpr int kSkipSamples = 2200;
constexpr int kNoiseSamples = 2200;

// The detection state that a noise-estimation state leads to, or 0.
int DetectionStateAfter(int state) {
    // A nonzero answer is what SetState and ProcessSample take to mean a noise-estimation state,
    // e.g. listening 2 leads to 3 and adding a word 13 to 14.
    switch (state) {
        case 2:
            return 3;
        case 4:
            return 6;
        case 9:
            return 8;
        case 11:
            return 12;
        case 13:
            return 14;
        case 15:
            return 16;
        case 17:
            return 18;
        default:
            return 0;
    }
}

// Only in these states does ProcessSample run a word detector.
bool IsDetectionState(int state) {
    return state == 3 || state == 6 || state == 8 || state == 12 || state == 14 || state == 16 ||
           state == 18;
}

// Zwicker's critical bands, Hz.
constexpr std::array<int, 24> kBandCentres = {50,   150,  250,  350,  450,  570,  700,   840,
                                              1000, 1170, 1370, 1600, 1850, 2150, 2500,  2900,
                                              3400, 4000, 4800, 5800, 7000, 8500, 10500, 13500};
constexpr std::array<int, 24> kBandWidths = {100, 100, 100, 100,  110,  120,  140,  150,
                                             160, 190, 210, 240,  280,  320,  380,  450,
                                             550, 700, 900, 1100, 1300, 1800, 2500, 3500};

std::int32_t Magnitude(std::int32_t value) { return value < 0 ? -value : value; }

// A frame position moved by `delta` frames, in 0..399.
std::uint16_t FramePosition(int position, int delta) {
    // The remainder keeps the sign of a negative sum, hence the correction: position 3 moved by -5
    // gives -2, then 398.
    int p = (position + delta) % kFrameRingLength;
    if (p < 0) p += kFrameRingLength;
    return static_cast<std::uint16_t>(p);
}

// An energy threshold as its trace channel holds it: the noise maximum times
// the factor, truncated toward zero; one beyond the channel's range (a large
// factor) is held at its end, still above every energy.
std::int32_t TraceThreshold(std::int32_t noiseMax, float factor) {
    using Limits = std::numeric_limits<std::int32_t>;
    const float threshold = static_cast<float>(noiseMax) * factor;
    // The float goes through double, where the int32 limits are exact, before the cast; e.g. 1000
    // times 2.5 gives 2500.
    return static_cast<std::int32_t>(std::clamp<double>(threshold, Limits::min(), Limits::max()));
}

}  // namespace

// `settings` is declared before zeroCrossLimit and frameCountdown, so its default values are
// already in place when they are read here.
Engine::Engine(RecogniserSink& sink)
    : microphone(std::make_unique<Microphone>()),
      zeroCrossLimit(static_cast<std::int16_t>(settings.ZERO_CROSS_TRESHOLD)),
      frameCountdown(static_cast<std::int16_t>(settings.FRAME_STEP)),
      sink_(sink) {
    microphone->format = kConsoleSoundFormat;  // 22050 Hz, 16-bit mono
    microphone->bufferMs = 64;                 // 1411 samples
    microphone->bufferCount = 2;
    microphone->onBuffer = [this](const std::uint8_t* bytes, std::size_t count) {
        FeedCaptured(bytes, count);
    };
    speechLoader.ResetSlots();
    // The page takes `settings` first, so the state change below takes these same values back over
    // and shows them.
    ShowSettings();
    SetState(1);
    ShowMessageText("нет");
}

// The body runs before any member is destroyed, so the capture thread, which calls FeedCaptured on
// this object, is finished before the rings and the sink reference go.
Engine::~Engine() { microphone->Close(); }

std::string Engine::StateText(int state) {
    // Numbers not listed, 7, 13 and 14 among them, give the fallback text; SetState replaces it
    // for 13 and 14.
    switch (state) {
        case 1:
            return "остановлено";
        case 2:
            return "оценка уровня шума";
        case 3:
            return "распознавание";
        case 4:
            return "загрузка эталонов, оценка шума";
        case 5:
            return "обнаружено слово - распознается...";
        case 6:
            return "загрузка эталонов, запись ВП";
        case 8:
            return "распознавание из файла";
        case 9:
            return "распознавание из файла: оценка шума";
        case 10:
            return "распознавание из файла: распознается...";
        case 11:
            return "диктовка эталонов: оценка шума";
        case 12:
            return "диктовка эталонов: прослушивание";
        case 15:
            return "тест границ: оценка шума";
        case 16:
            return "тест границ: детекция";
        case 17:
            return "тест качества: оценка шума";
        case 18:
            return "тест качества: детекция";
        case 19:
            return "тест качества: распознавание...";
        default:
            return "аварийное состояние";
    }
}

void Engine::SetState(std::uint8_t state) {
    // sampleCount indexes the raw ring and the trace channels and gives the word borders in
    // samples, so a run counts them from its noise estimation.
    if (DetectionStateAfter(state) != 0) sampleCount = 0;
    // The settings are taken over before the new state takes effect, so
    // that the front end never runs a state with the settings of the one
    // before.
    TakePageSettings();
    std::string text = StateText(state);
    if (state == 13 || state == 14) {
        text = std::string(replacePattern == 1 ? "замена эталона: " : "добавление эталона: ") +
               (state == 13 ? "оценка шума" : "детекция");
    }
    sink_.ShowStateNumber(state, replacePattern == 1);
    sink_.ShowState(text);
    // The words are read before the new state is stored: once another
    // thread sees a run stopped, the run's thread no longer reads the slots.
    const std::vector<std::string> words = PatternWords();
    recogniserState = state;
    sink_.ShowWordList(words);
}

void Engine::TakePageSettings() {
    std::lock_guard lock(pageMutex_);
    settings = pageSettings_;
    // The one corridor value feeds both half-widths.
    settings.PATTERN_BORDER = settings.REAL_BORDER;
}

void Engine::SetPageSetting(const std::string& key, const std::string& value) {
    std::lock_guard lock(pageMutex_);
    // The result is assigned only once SetSetting returns, so a refused value leaves the page
    // settings as they were.
    pageSettings_ = SetSetting(key, value, pageSettings_);
}

RecogniserSettings Engine::PageSettings() const {
    std::lock_guard lock(pageMutex_);
    return pageSettings_;
}

void Engine::ShowSettings() {
    {
        std::lock_guard lock(pageMutex_);
        pageSettings_ = settings;
    }
    // The lock is already released, so a sink that reads or sets page settings from here does not
    // lock the mutex twice on this thread.
    sink_.ShowSettings(settings);
}

std::vector<std::string> Engine::PatternWords() const {
    // Needs patternCount between 0 and the number of slot words.
    return {speechLoader.slotWords.begin(), speechLoader.slotWords.begin() + patternCount};
}

void Engine::ShowWordList() { sink_.ShowWordList(PatternWords()); }

void Engine::ShowMessageText(const std::string& text) { sink_.ShowMessage(text); }

bool Engine::Stopped() {
    if (recogniserState == 1 && !fileRunOn_) return true;
    ShowMessageText("остановите текущий процесс сперва");
    return false;
}

void Engine::ResetRecogniser() {
    for (int k = 0; k < 24; ++k) {
        // Band edges in Hz divided by 43, truncated: the first band, 50 ± 50, gives 0 and 2; the
        // last, 13500 ± 1750, gives 273 and 354.
        bandLo[k] = static_cast<std::int16_t>((kBandCentres[k] - kBandWidths[k] / 2) / 43);
        bandHi[k] = static_cast<std::int16_t>((kBandCentres[k] + kBandWidths[k] / 2) / 43);
    }
    for (int i = 0; i < kFftLength; ++i)
        hammingWindow[i] =
            static_cast<float>(0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * i / kFftLength));
    bufferAPos = 0;
    skipCount = kSkipSamples;
    signalSum = signalSumMax = diffSum = diffSumMax = 0;
    // The sliding sums grow without subtracting for this many noise samples, until the window
    // behind them is full.
    warmUpCount = static_cast<std::uint16_t>(settings.BUF_A_LEN);
    noiseCount = kNoiseSamples;
    noisePeak = 0;
    crossCount = 0;
    inSpeech = 0;
    speechLen = -1;
    pauseLen = -1;
    wordStartFrame = wordEndFrame = 0;
    wordStartSample = wordEndSample = 0;
    wordsDetected = 0;
    closedWordStart = closedWordEnd = 0;
    frameIndex = 0;
    diffRingPos = 0;
    diffRing.fill(0);
    frameCountdown = static_cast<std::int16_t>(settings.FRAME_STEP);
    traceChannels.assign(kTraceChannelCount, {});
    sampleCount = 0;
    rawRing.fill(0);
}

void Engine::ProcessSample(std::int16_t x) {
    ++sampleCount;
    // In state 1 a sample is counted only; nothing is analysed or recorded.
    if (recogniserState == 1) return;

    const int length = settings.BUF_A_LEN;
    // A window made shorter between runs starts again at its beginning.
    if (bufferAPos >= length) bufferAPos = 0;
    // prev is the sample stored by the last call; oldest is the one this call overwrites,
    // BUF_A_LEN places on. x enters bufferA only at the end.
    const std::int16_t prev = bufferA[bufferAPos == 0 ? length - 1 : bufferAPos - 1];
    const std::int16_t oldest = bufferA[bufferAPos];
    const auto newestDiff = [this] {
        return Magnitude(diffRing[(diffRingPos + kDiffRingLength - 1) % kDiffRingLength]);
    };
    const auto difference = static_cast<std::int16_t>(x - prev);  // wraps as 16 bits

    // A measured sample is one past skipCount; once noiseCount is spent, the next sample only
    // switches state and is not measured.
    if (const int detection = DetectionStateAfter(recogniserState); detection != 0) {
        if (skipCount != 0) {
            --skipCount;
        } else if (noiseCount == 0) {
            SetState(static_cast<std::uint8_t>(detection));
        } else {
            --noiseCount;
            AddFeatureSample(difference);
            signalSum += Magnitude(prev);
            diffSum += newestDiff();
            if (warmUpCount != 0) {
                --warmUpCount;
            } else {
                // Only with the window full does a step remove the entry leaving it and update the
                // maxima and noise peak, so a half-filled window sets none of them.
                signalSum -= Magnitude(oldest);
                diffSum -= Magnitude(diffRing[diffRingPos]);
                if (signalSum > signalSumMax) signalSumMax = signalSum;
                if (diffSum > diffSumMax) diffSumMax = diffSum;
                if (Magnitude(x) > noisePeak) noisePeak = Magnitude(x);
            }
        }
    } else if (IsDetectionState(recogniserState)) {
        const std::int16_t next = bufferA[bufferAPos + 1 == length ? 0 : bufferAPos + 1];
        const auto crosses = [this](std::int32_t a, std::int32_t b) {
            return (a < noisePeak) != (b < noisePeak);
        };
        // crossCount holds adjacent pairs on opposite sides of noisePeak: prev and x come in,
        // oldest and next leave with the window.
        if (crosses(prev, x)) ++crossCount;
        if (crosses(oldest, next)) --crossCount;
        // Any detectmean outside 2 to 4 picks DetectWordEz.
        if (settings.detectmean >= 2 && settings.detectmean <= 4)
            DetectWord();
        else
            DetectWordEz();
        // The detector has already run, so it saw the sums as of the previous sample.
        AddFeatureSample(difference);
        signalSum += Magnitude(prev) - Magnitude(oldest);
        diffSum += newestDiff() - Magnitude(diffRing[diffRingPos]);
    }

    // Record the sample, its trace values and its place in the raw ring.
    bufferA[bufferAPos] = x;
    const std::array<std::int32_t, kTraceChannelCount> trace = {
        x,
        speechLen,
        pauseLen,
        signalSum,
        crossCount,
        TraceThreshold(signalSumMax, settings.SUM_TRESHOLD),
        settings.ZERO_CROSS_TRESHOLD,
        diffSum,
        TraceThreshold(diffSumMax, settings.SUM_TRESHOLD)};
    if (traceChannels.size() != kTraceChannelCount) traceChannels.assign(kTraceChannelCount, {});
    // All channels grow together by appending until they pass kRawRingLength entries; after that
    // they are written in place at the raw ring's own index.
    if (traceChannels[0].size() <= kRawRingLength) {
        for (int c = 0; c < kTraceChannelCount; ++c) traceChannels[c].push_back(trace[c]);
    } else {
        const std::size_t at = static_cast<std::size_t>(sampleCount % kRawRingLength);
        for (int c = 0; c < kTraceChannelCount; ++c) traceChannels[c][at] = trace[c];
    }
    // sampleCount 50003 lands at place 3, over the sample 50000 counts earlier.
    rawRing[sampleCount % kRawRingLength] = x;
    bufferAPos = static_cast<std::uint16_t>(bufferAPos + 1 == length ? 0 : bufferAPos + 1);
}

void Engine::DetectWordEz() {
    const float threshold = static_cast<float>(signalSumMax) * settings.SUM_TRESHOLD;
    const auto energy = static_cast<float>(signalSum);
    const std::int32_t z = settings.ZERO_CROSS_TRESHOLD;

    // Both lengths grow once per sample, so the lengths and their limits here are in samples.
    if (speechLen != -1) ++speechLen;
    if (pauseLen != -1) ++pauseLen;
    // Speech starts when the energy or the crossing count reaches its threshold, and ends only
    // when both are at or below it.
    if (inSpeech == 0 && (energy >= threshold || crossCount >= z)) {
        inSpeech = 1;
        // Speech resumed after a counted pause keeps the word's first start. A new start lies
        // BORDER_EXTEND frames back: with 5 and a FRAME_STEP of 100, frame 2 becomes 397 and
        // sample 10000 becomes 9500.
        if (speechLen == -1 && pauseLen == -1) {
            wordStartFrame = FramePosition(frameIndex, -settings.BORDER_EXTEND);
            wordStartSample = sampleCount - settings.BORDER_EXTEND * settings.FRAME_STEP;
        }
        speechLen = 0;
        return;
    }
    if (inSpeech == 1 && energy <= threshold && crossCount <= z) {
        inSpeech = 0;
        wordEndFrame = frameIndex;
        wordEndSample = sampleCount;
        // A burst of MIN_SPEECH_LEN samples or fewer stops only the speech length; the pause
        // length goes on as it was.
        if (speechLen > settings.MIN_SPEECH_LEN)
            pauseLen = 0;
        else
            speechLen = -1;
        return;
    }
    if (pauseLen > settings.MAX_PAUSE_LEN && inSpeech == 0) {
        pauseLen = -1;
        speechLen = -1;
        OnWordDetected();
    }
}

void Engine::DetectWord() {
    const float t = settings.SUM_TRESHOLD;
    const bool difference = settings.detectmean == 3;
    const bool both = settings.detectmean == 4;
    // detectmean 2 weighs only the sample sums, 3 only the difference sums, 4 either: e1 against
    // m1, e2 against m2.
    const auto e1 = static_cast<float>(difference ? diffSum : signalSum);
    const float m1 = static_cast<float>(difference ? diffSumMax : signalSumMax) * t;
    const auto e2 = static_cast<float>(difference || both ? diffSum : signalSum);
    const float m2 = static_cast<float>(difference || both ? diffSumMax : signalSumMax) * t;
    const std::int32_t limit = zeroCrossLimit;

    if (inSpeech == 0 && (e1 >= m1 || crossCount >= limit || e2 >= m2)) {
        inSpeech = 1;
        wordStartFrame = FramePosition(frameIndex, -settings.BORDER_EXTEND);
        wordStartSample = sampleCount - settings.BORDER_EXTEND * settings.FRAME_STEP;
    }
    if (inSpeech == 1) {
        // Starting compares with >= but staying with >, so a measure exactly at its threshold
        // opens speech yet counts as pause.
        if (e1 > m1 || crossCount > limit || e2 > m2) {
            pauseLen = 0;
        } else if (++pauseLen > settings.MAX_PAUSE_LEN) {
            // speechLen includes the closing pause, so only the voiced part is compared: 3000 -
            // 2001 = 999 against MIN_SPEECH_LEN.
            if (speechLen - pauseLen > settings.MIN_SPEECH_LEN) {
                // Back by the pause in frames, forward by BORDER_EXTEND: frame 10 with 5, a limit
                // of 2000 and a FRAME_STEP of 100 gives 10 + 5 - 20 = -5, wrapped to 395.
                wordEndFrame =
                    FramePosition(frameIndex, settings.BORDER_EXTEND -
                                                  settings.MAX_PAUSE_LEN / settings.FRAME_STEP);
                wordEndSample =
                    sampleCount - pauseLen + settings.BORDER_EXTEND * settings.FRAME_STEP;
                OnWordDetected();
            }
            // Whether or not the word was long enough, the detector returns to silence.
            pauseLen = 0;
            speechLen = 0;
            inSpeech = 0;
        }
    } else {
        pauseLen = 0;
    }
    if (inSpeech != 0) ++speechLen;
}

std::string GeneralFive(float value) {
    // -0.0 equals 0.0, so it also gives "0", without a sign.
    if (value == 0.0f) return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.5G", static_cast<double>(value));
    std::string result = text;
    const std::size_t e = result.find('E');
    if (e == std::string::npos) return result;
    // "1.2346E-05" becomes "1.2346E-5", "1E+05" becomes "1E5".
    std::string exponent = result.substr(e + 1);
    const bool negative = exponent[0] == '-';
    exponent.erase(0, 1);
    // An all-zero exponent keeps its last digit: find_first_not_of gives npos, and the cut stops
    // at size - 1.
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return result.substr(0, e + 1) + (negative ? "-" : "") + exponent;
}
