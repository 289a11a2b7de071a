// The spectrum commands of the FFT computer: short-time spectra of a file's
// differentiated signal by one of the five transforms or by a direct DFT, the
// signal rebuilt from a spectrum, and the batches over a speech-file list.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "console/list_file.h"
#include "console/name_tables.h"
#include "console/serializer.h"
#include "spectral/fft_computer.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "speech/window_generator.h"

namespace {

// The smallest window the commands take: a window of 2^range samples keeps
// 2^(range - 1) bins, none for range 0.
constexpr std::int32_t kMinRange = 1;
constexpr std::int32_t kMicrocontrollerLength = 256;

// The frames of one run: the window length and the frame step in samples.
struct Framing {
    std::int64_t n = 0;
    std::int64_t step = 0;
};

// The checks common to the FFT and the DFT commands, in their order. The
// step in samples is floor(rate * step / 10000), in exact integer arithmetic;
// it is refused when it comes to no whole sample (the frames would not
// advance) and when it is longer than the values (it would not fit the
// spectrum's step, and a rebuilt signal would be padded with it).
// `moreThanWindow`: the window must be shorter than the values, not only fit.
Framing CheckFraming(const SpeechFile& file, const DiffSpeech& source, std::int32_t range,
                     std::int32_t step, std::int32_t maxRange, bool moreThanWindow) {
    Framing framing;
    const auto length = static_cast<std::int64_t>(source.values.size());
    if (length == 0) throw Failure("FFTComputer: нет отсчетов ");
    if (range < kMinRange || range > maxRange)
        throw Failure("FFTComputer: неправильная длина окна");
    framing.n = std::int64_t{1} << range;
    if (length < framing.n || (moreThanWindow && length == framing.n))
        throw Failure("FFTComputer: неправильная длина окна");
    if (step <= 0 || file.tag.sampleRate <= 0)
        throw Failure("FFTComputer: неправильный шаг расчета");
    framing.step = static_cast<std::int64_t>(file.tag.sampleRate) * step / 10000;
    if (framing.step <= 0 || framing.step > length)
        throw Failure("FFTComputer: неправильный шаг расчета");
    return framing;
}

// Resets the record for a run of one stage and starts the spectrum afresh:
// emptied (frames left in a spectrum not marked loaded must not prefix the
// new ones), then described, loaded and holding complex frames.
void BeginSpectrum(AProgress& progress, Spectrum& target, const char* stage, std::string history,
                   std::int32_t range, const Framing& framing) {
    progress.Begin();
    target.computeMs = 0;
    target.predictedMs = 0;
    progress.AddStage(stage, "отсчет");
    target.Unload();
    target.complexFrames.clear();
    target.amplitudeFrames.clear();
    target.logFrames.clear();
    target.normMaxFrames.clear();
    target.normWordFrames.clear();
    target.history = std::move(history);
    target.windowPower = range;
    target.loaded = true;
    target.types.insert(1);
    target.step = static_cast<std::int32_t>(framing.step);
}

// The window and step lines of a spectrum's history.
std::string WindowLines(std::int32_t windowType, std::int64_t n, std::int32_t step) {
    return "окно: " +
           NameOfCode(EnumerationNames().windowTypes, windowType, "неподдерживаемый тип окна") +
           " " + std::to_string(n) + "\nшаг " +
           std::to_string(static_cast<std::int64_t>(step) * 100) + " мкс";
}

// The low 16 bits of `value` truncated toward zero, as a signed number.
// Floats beyond 2^62 are multiples of 2^16, so their low bits are 0.
std::int16_t Low16(float value) {
    const double t = std::trunc(static_cast<double>(value));
    if (std::isnan(t) || std::fabs(t) >= 4.611686018427388e18) return 0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(t)));
}

// The frame at `pos` times the window; in integer mode the microcontroller's
// 16 x 16-bit product, of which the high half is kept.
void WindowFrame(std::vector<float>& frame, const std::vector<float>& window,
                 const std::vector<float>& x, std::int64_t pos, bool integer) {
    for (std::size_t k = 0; k < frame.size(); ++k) {
        const float sample = x[static_cast<std::size_t>(pos) + k];
        if (!integer) {
            frame[k] = window[k] * sample;
            continue;
        }
        const std::int32_t product =
            static_cast<std::int32_t>(Low16(window[k])) * static_cast<std::int32_t>(Low16(sample));
        frame[k] = static_cast<float>(product >> 16);
    }
}

// The debug dumps of a run: its input, its window and its complex frames.
void DumpRun(const char* inName, const char* outName, const std::vector<float>& x,
             const std::vector<float>& window, const ComplexFrames& frames) {
    SaveTraceFile(inName, [&](Serializer& in) { in.WriteFloats(x); });
    SaveTraceFile("fft_window.dat", [&](Serializer& weights) { weights.WriteFloats(window); });
    SaveTraceFile(outName, [&](Serializer& out) { WriteComplexFrames(out, frames); });
}

}  // namespace

void FFTComputer::ComputeSpectrum(SpeechFile& file, const DiffSpeech& source, Spectrum& target,
                                  const WindowGenerator& windows, std::int32_t windowType,
                                  std::int32_t range, std::int32_t step,
                                  ProgressController* controller, std::int32_t complexMean,
                                  std::int32_t normMean, std::int32_t fftMean, bool dump) {
    // Everything that can refuse the run does so before the spectrum changes.
    const Framing framing = CheckFraming(file, source, range, step, orderCount, false);
    const std::int64_t n = framing.n;
    std::vector<float> window;
    windows.Generate(window, static_cast<std::int32_t>(n), windowType);
    const NameTables& names = EnumerationNames();
    // The scaling is judged before the frames, the conversion and the method
    // at the first frame.
    const std::string& scalingName =
        NameOfCode(names.normMean, normMean, "FFTComputer: уточните нормировку, пожалуйста");
    const std::string& conversionName =
        NameOfCode(names.complexConvertMean, complexMean, kUnknownConversionText);
    const std::string& methodName = NameOfCode(
        names.fftMeans, fftMean, "FFTComputer: консоли такой способ вычисления БПФ неизвестен");
    // The decimation-in-frequency transform takes the frame as real values
    // whatever conversion was named.
    const std::int32_t conversion = fftMean == kRadix2Dif ? kImaginaryZero : complexMean;
    const std::int64_t converted = conversion == kPackedPairs ? n / 2 : n;
    std::int32_t order = 0;
    while ((std::int64_t{1} << order) < converted) ++order;
    if (fftMean == kMicrocontroller) {
        if (n != kMicrocontrollerLength) throw Failure(kHxDftSizeText);
        if (logCount == 0) throw Failure("FFTComputer: таблица логарифмов не загружена");
    }
    if (fftMean == kRadix2Tables && order >= orderCount) throw Failure(kNoTwiddleTableText);
    const float divisor = normMean == kByLength       ? static_cast<float>(n)
                          : normMean == kByRootLength ? std::sqrt(static_cast<float>(n))
                                                      : 1.0f;

    BeginSpectrum(progress, target, "FFT расчет гармонического спектра сигнала",
                  "спектр Фурье:\n" + WindowLines(windowType, n, step) + "\nспособ конверсии " +
                      conversionName + "\nспособ нормирования " + scalingName +
                      "\nспособ вычисления " + methodName + "\n" + source.history,
                  range, framing);

    // What the frames are of each windowed frame's DFT X[k], for the inverse:
    // the packed real transform has the opposite sign of the exponent, the
    // real split of packed pairs gives X[k] / sqrt 2. Integer windowing and
    // the microcontroller DFT lose what the inverse would need. The other
    // combinations stay outside the inverse: the radix-2 tables on a frame
    // with imaginary zeros among them, though the fast path below gives
    // their bins as X[k] / sqrt 2 as well.
    double scale = 0.0;
    bool conjugated = false;
    if (intConv == 0) {
        if (fftMean == kRadix2Dif || (fftMean == kMixedRadix && conversion == kImaginaryZero)) {
            scale = 1.0 / divisor;
        } else if (fftMean == kPackedReal && conversion == kImaginaryZero) {
            scale = 1.0 / divisor;
            conjugated = true;
        } else if (fftMean == kRadix2Tables && conversion == kPackedPairs) {
            scale = 1.0 / (std::sqrt(2.0) * divisor);
        }
    }
    if (scale != 0.0) target.analysisWindow = window;
    target.binScale = scale;
    target.binsConjugated = conjugated;

    const std::vector<float>& x = source.values;
    const auto length = static_cast<std::int64_t>(x.size());
    progress.StartCount(static_cast<std::int32_t>(length));

    const auto size = static_cast<std::size_t>(n);
    const std::size_t half = size / 2;
    const auto frames = static_cast<std::size_t>((length - n) / framing.step + 1);
    std::vector<float> frame(size, 0.0f);

    // The combinations that give X[k] of the real frame, times a factor and
    // perhaps conjugated, take the fast real transform: its values are the
    // transforms' own within float rounding. The radix-2 tables split under
    // either conversion; split, the transform of the frame's own values
    // (conversion 1), whose halves are conjugate, is X[k] / sqrt 2 as well.
    const bool realSpectrum =
        fftMean != kMicrocontroller && (conversion == kImaginaryZero || fftMean == kRadix2Tables);
    const float factor =
        fftMean == kRadix2Tables ? static_cast<float>(1.0 / std::numbers::sqrt2) : 1.0f;
    const float imFactor = fftMean == kPackedReal ? -factor : factor;
    std::optional<RealFrameTransform> transform;
    if (realSpectrum) transform.emplace(range);
    std::vector<float> re(size, 0.0f);
    std::vector<float> im(size, 0.0f);
    std::vector<float> mixedRe(size, 0.0f);
    std::vector<float> mixedIm(size, 0.0f);
    // The microcontroller's frames hold all its 256 values.
    const bool microcontroller = fftMean == kMicrocontroller;
    const std::size_t bins = microcontroller ? size : half;
    target.complexFrames.reserve(frames, bins);
    if (microcontroller) {
        target.amplitudeFrames.reserve(frames, bins);
        target.logFrames.reserve(frames, bins);
    }
    std::vector<float> hxCosines;
    std::vector<float> hxSines;

    for (std::int64_t pos = 0; pos <= length - n; pos += framing.step) {
        if (transform) {
            const auto [binsRe, binsIm] = target.complexFrames.AddFrame(half);
            const float* samples = x.data() + pos;
            const float* weights = window.data();
            if (intConv != 0) {
                WindowFrame(frame, window, x, pos, true);
                samples = frame.data();
                weights = nullptr;
            }
            transform->Spectrum(samples, weights, factor, imFactor, divisor, half, binsRe.data(),
                                binsIm.data());
            ReportProgress(progress, pos, controller);
            continue;
        }
        WindowFrame(frame, window, x, pos, intConv != 0);
        std::int32_t count = static_cast<std::int32_t>(n);
        ConvertToComplex(frame, 0, count, re, im, conversion);
        // What is left: packed pairs by the mixed radices or the packed
        // real transform, and the microcontroller.
        switch (fftMean) {
            case kMixedRadix: {
                MixedRadixFFT(count, re.data(), im.data(), mixedRe.data(), mixedIm.data());
                const auto [binsRe, binsIm] = target.complexFrames.AddFrame(half);
                for (std::size_t k = 0; k < half; ++k) {
                    binsRe[k] = mixedRe[k] / divisor;
                    binsIm[k] = mixedIm[k] / divisor;
                }
                break;
            }
            case kPackedReal: {
                PackedRealFFT(re.data(), count);
                // Bin 0 is real; its place's partner holds the bin n/2, which
                // the frames do not keep.
                const auto [binsRe, binsIm] = target.complexFrames.AddFrame(half);
                binsRe[0] = re[0] / divisor;
                for (std::size_t k = 1; k < half; ++k) {
                    binsRe[k] = re[2 * k] / divisor;
                    binsIm[k] = re[2 * k + 1] / divisor;
                }
                break;
            }
            default: {  // kMicrocontroller: the device's values, unscaled
                hxCosines.clear();
                hxSines.clear();
                ComputeHxDFT(re, hxCosines, hxSines);
                target.complexFrames.real.push_back(hxCosines);
                target.complexFrames.imaginary.push_back(hxSines);
                const std::span<float> powers = target.amplitudeFrames.AddRow(hxCosines.size());
                const std::span<float> logs = target.logFrames.AddRow(hxCosines.size());
                for (std::size_t k = 0; k < hxCosines.size(); ++k) {
                    const double c = hxCosines[k];
                    const double s = hxSines[k];
                    // At most 2 x 32768^2, exact in a double; doubled with the
                    // device's 32-bit wrap-around.
                    const auto sum = static_cast<std::int64_t>(std::trunc(c * c + s * s));
                    const auto power =
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(sum * 2));
                    powers[k] = static_cast<float>(power);
                    logs[k] = static_cast<float>(LogOfPower(power));
                }
                target.types.insert(2);
                target.types.insert(5);
                break;
            }
        }
        ReportProgress(progress, pos, controller);
    }

    FinishRun(progress, target, controller);
    if (dump) DumpRun("fft_in.dat", "fft_out.dat", x, window, target.complexFrames);
}

void FFTComputer::ComputeDFT(SpeechFile& file, const DiffSpeech& source, Spectrum& target,
                             const WindowGenerator& windows, std::int32_t windowType,
                             std::int32_t range, std::int32_t step, ProgressController* controller,
                             bool dump) {
    if (!source.loaded || !file.loaded)
        throw Failure("FFTComputer: дифференцированный сигнал не загружен");
    const Framing framing = CheckFraming(file, source, range, step, orderCount, true);
    const std::int64_t n = framing.n;
    std::vector<float> window;
    windows.Generate(window, static_cast<std::int32_t>(n), windowType);

    BeginSpectrum(progress, target, "DFT расчет гармонического спектра сигнала",
                  "спектр Фурье\n" + WindowLines(windowType, n, step) + "\n" + source.history,
                  range, framing);
    // Bin u holds (2/N) sum x cos + i (2/N) sum x sin: 2/N times the
    // conjugate of X[u].
    target.analysisWindow = window;
    target.binScale = 2.0 / static_cast<double>(n);
    target.binsConjugated = true;

    const std::vector<float>& x = source.values;
    const auto length = static_cast<std::int64_t>(x.size());
    progress.StartCount(static_cast<std::int32_t>(length));

    const auto size = static_cast<std::size_t>(n);
    const std::size_t half = size / 2;
    std::vector<std::vector<float>> sines(half, std::vector<float>(size));
    std::vector<std::vector<float>> cosines(half, std::vector<float>(size));
    for (std::size_t u = 0; u < half; ++u) {
        const float angle =
            static_cast<float>(u) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
        for (std::size_t w = 0; w < size; ++w) {
            const double a = static_cast<double>(w) * static_cast<double>(angle);
            sines[u][w] = static_cast<float>(std::sin(a));
            cosines[u][w] = static_cast<float>(std::cos(a));
        }
    }

    std::vector<float> frame(size, 0.0f);
    const auto h = static_cast<float>(half);
    target.complexFrames.reserve(static_cast<std::size_t>((length - n) / framing.step + 1), half);
    for (std::int64_t pos = 0; pos <= length - n; pos += framing.step) {
        WindowFrame(frame, window, x, pos, false);
        const auto [binsRe, binsIm] = target.complexFrames.AddFrame(half);
        for (std::size_t u = 0; u < half; ++u) {
            float re = 0.0f;
            float im = 0.0f;
            for (std::size_t w = 0; w < size; ++w) {
                re += cosines[u][w] * frame[w];
                im += sines[u][w] * frame[w];
            }
            binsRe[u] = re / h;
            binsIm[u] = im / h;
        }
        ReportProgress(progress, pos, controller);
    }

    FinishRun(progress, target, controller);
    if (dump) DumpRun("dft_in.dat", "dft_out.dat", x, window, target.complexFrames);
}

void FFTComputer::ComputeIFFT(SpeechFile& source, SpeechFile& destination, const Spectrum& spectrum,
                              ProgressController* controller) {
    if (!source.loaded || !spectrum.loaded)
        throw Failure("FFTComputer: спектр или исходный сигнал не загружен");
    const ComplexFrames& frames = spectrum.complexFrames;
    if (frames.empty()) throw Failure("FFTComputer: нет спектра ");
    if (destination.loaded) throw Failure("FFTComputer: файл назначения не пуст");
    // Only frames whose relation to the windowed frames is known, and that
    // still have the shape their computation gave them, can be inverted.
    const std::int32_t power = spectrum.windowPower;
    bool invertible = !spectrum.analysisWindow.empty() && spectrum.step > 0 && power >= kMinRange &&
                      power <= orderCount && std::isfinite(spectrum.binScale) &&
                      spectrum.binScale != 0.0 &&
                      spectrum.analysisWindow.size() == (std::size_t{1} << power);
    const std::size_t n = std::size_t{1} << (invertible ? power : 0);
    const std::size_t half = n / 2;
    for (const ComplexFrame frame : frames)
        invertible = invertible && frame.real.size() == half && frame.imaginary.size() == half;
    if (!invertible)
        throw Failure(
            "FFTComputer: этот спектр нельзя обратить: способ его вычисления неизвестен или "
            "необратим");

    progress.Begin();
    progress.AddStage("IFFT расчет сигнала из гармонического спектра сигнала", "спектр");
    destination.computeMs = 0;
    destination.predictedMs = 0;
    destination.Clear();
    CopyDescription(source, destination);
    destination.name += " (получено из спектра " + spectrum.name + " файла " + source.name + " )";
    destination.loaded = true;
    const auto step = static_cast<std::size_t>(spectrum.step);
    const std::size_t total = frames.size() * step + n;
    destination.samples.assign(total, 0.0f);
    destination.formats.insert(kSampleVectorFormat);
    progress.StartCount(static_cast<std::int32_t>(frames.size()));

    // Each frame gives back its windowed samples y_f; overlapping frames are
    // joined by the weighted overlap-add sum w y_f / sum w^2, which returns
    // the signal wherever a window covers it with a weight above 0.
    const std::vector<float>& window = spectrum.analysisWindow;
    std::vector<double> weighted(total, 0.0);
    std::vector<double> weights(total, 0.0);
    std::vector<float> re(n);
    std::vector<float> im(n);
    const double unscale = 1.0 / spectrum.binScale;
    const double sign = spectrum.binsConjugated ? -1.0 : 1.0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const ComplexFrame frame = frames[f];
        // The full spectrum of a real frame: X[n - k] is the conjugate of
        // X[k]; the frames keep no bin n/2, and bin 0 is real.
        std::fill(re.begin(), re.end(), 0.0f);
        std::fill(im.begin(), im.end(), 0.0f);
        re[0] = static_cast<float>(frame.real[0] * unscale);
        for (std::size_t k = 1; k < half; ++k) {
            re[k] = static_cast<float>(frame.real[k] * unscale);
            im[k] = static_cast<float>(sign * frame.imaginary[k] * unscale);
            re[n - k] = re[k];
            im[n - k] = -im[k];
        }
        Radix2DifFFT(re.data(), im.data(), static_cast<std::int32_t>(n), -1);
        const std::size_t start = f * step;
        for (std::size_t m = 0; m < n; ++m) {
            const double w = window[m];
            weighted[start + m] += w * static_cast<double>(re[m]) / static_cast<double>(n);
            weights[start + m] += w * w;
        }
        ReportProgress(progress, static_cast<std::int64_t>(f), controller);
    }
    for (std::size_t t = 0; t < total; ++t)
        if (weights[t] > 0.0) destination.samples[t] = static_cast<float>(weighted[t] / weights[t]);

    FinishRun(progress, destination, controller);
}

void FFTComputer::CopyDescription(const SpeechFile& source, SpeechFile& destination) {
    destination.tag.bitsPerSample = source.tag.bitsPerSample;
    destination.tag.sampleRate = source.tag.sampleRate;
    destination.tag.nominalBits = source.tag.nominalBits;
    destination.tag.nominalRate = source.tag.nominalRate;
    destination.tag.attachedFile = source.tag.attachedFile;
    destination.dictor = source.dictor;
    destination.dictorName = source.dictorName;
    destination.dictorSurname = source.dictorSurname;
    destination.dictorPatronymic = source.dictorPatronymic;
    destination.dictorNation = source.dictorNation;
    destination.dictorBirthplace = source.dictorBirthplace;
    destination.dictorEducation = source.dictorEducation;
    destination.dictorGender = source.dictorGender;
    destination.dictorAge = source.dictorAge;
    destination.microphone = source.microphone;
    destination.soundcard = source.soundcard;
    destination.words = source.words;
}

namespace {

// A batch over a list: per file a new spectrum named after the file, then
// `command` on it from the file's last differentiated signal, with `tail`
// (the window, range, step and any codes) after the indices.
void SpectrumBatch(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                   const std::string& command, const std::string& tail) {
    file_batch::Run(
        workspace, list, listIndex, "spectrum", "_FFTspectrum",
        [&](const SpeechFile& file, const std::string& address, std::int32_t created) {
            return std::vector<std::string>{">" + command + " " + address + " " +
                                            file_batch::Last(file.diffs) + " " +
                                            std::to_string(created) + " " + tail};
        },
        "рассчитан спектр у ");
}

std::string Numbers(std::initializer_list<std::int32_t> values) {
    std::string text;
    for (const std::int32_t value : values) {
        if (!text.empty()) text += " ";
        text += std::to_string(value);
    }
    return text;
}

}  // namespace

void FFTComputer::ComputeSpectrumList(Workspace& workspace, const SpeechFileList& list,
                                      std::int32_t listIndex, std::int32_t windowType,
                                      std::int32_t range, std::int32_t step) {
    SpectrumBatch(workspace, list, listIndex, "compute spectrum",
                  Numbers({windowType, range, step}));
}

void FFTComputer::ComputeSpectrumExList(Workspace& workspace, const SpeechFileList& list,
                                        std::int32_t listIndex, std::int32_t windowType,
                                        std::int32_t range, std::int32_t step,
                                        std::int32_t complexMean, std::int32_t normMean,
                                        std::int32_t fftMean) {
    SpectrumBatch(workspace, list, listIndex, "compute spectrumex",
                  Numbers({windowType, range, step, complexMean, normMean, fftMean}));
}

void FFTComputer::ComputeDFTList(Workspace& workspace, const SpeechFileList& list,
                                 std::int32_t listIndex, std::int32_t windowType,
                                 std::int32_t range, std::int32_t step) {
    SpectrumBatch(workspace, list, listIndex, "compute dft", Numbers({windowType, range, step}));
}
