#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "console/progress.h"

class DiffSpeech;
class ProgressController;
class Spectrum;
class SpeechFile;
class SpeechFileList;
class WindowGenerator;
class Workspace;

// `ComplexConvertMean`, `NormMean` and `FFTMeans` codes.
inline constexpr std::int32_t kImaginaryZero = 1;    // real samples, imaginary parts 0
inline constexpr std::int32_t kPackedPairs = 2;      // even samples real, odd ones imaginary
inline constexpr std::int32_t kNoScaling = 1;        // bins as computed
inline constexpr std::int32_t kByLength = 2;         // bins divided by the window length
inline constexpr std::int32_t kByRootLength = 3;     // bins divided by its square root
inline constexpr std::int32_t kRadix2Tables = 1;     // radix 2 over twiddle tables, real split
inline constexpr std::int32_t kMixedRadix = 2;       // any length, mixed radices
inline constexpr std::int32_t kRadix2Dif = 3;        // radix-2 decimation in frequency
inline constexpr std::int32_t kPackedReal = 4;       // packed real transform, e^(+i...)
inline constexpr std::int32_t kMicrocontroller = 5;  // 256-point fixed-point DFT

// Refusals that both the transforms and the spectrum commands give, the
// commands before any frame.
inline constexpr const char* kUnknownConversionText =
    "FFTComputer: неизвестный тип конверсии в комплексную область";
inline constexpr const char* kHxDftSizeText =
    "FFTComputer: некорректный размер окна преобразования для HxDFT";
inline constexpr const char* kNoTwiddleTableText =
    "FFTComputer: для окна такой длины нет таблицы поворотных множителей";

struct FastPlan;

// The spectrum of real frames of one power-of-two length n by the fast
// kernel: the n samples as n/2 complex pairs, their transform and the split
// into the bins of the real frame. Buffers are made once and reused.
class RealFrameTransform {
  public:
    // n = 2^order samples, order 1 or more.
    explicit RealFrameTransform(std::int32_t order);
    // Bins 0 .. count - 1 (count at most n/2) of the DFT (e^(-i...)) of
    // window[m] x[m] (x[m] alone without a window): real parts times
    // reFactor, imaginary parts times imFactor, both divided by divisor.
    void Spectrum(const float* x, const float* window, float reFactor, float imFactor,
                  float divisor, std::size_t count, float* outRe, float* outIm);

  private:
    const FastPlan& plan_;
    std::vector<float> re_, im_, workRe_, workIm_;
};

// Elements of fresh zeroed memory from calloc, which takes the kernel's
// zero pages for a large block without writing them: a large table of zeros
// costs nothing until it is used. Elements made without a value are left as
// the memory holds them, zero.
template <class T>
struct ZeroedAllocator {
    using value_type = T;

    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) {}

    T* allocate(std::size_t count) {
        void* block = std::calloc(count, sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) { std::free(block); }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(place)) U;
        } else {
            ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
        }
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

// Turns frames of a speech signal into Fourier spectra by one of five
// interchangeable transforms. Two of its paths reproduce the integer
// arithmetic of the 8-bit microcontroller: a fixed-point DFT over a 16-bit
// sine table with a logarithm look-up table, and integer windowing.
class FFTComputer {
  public:
    // Capacity of each column of the logarithm table, and the records a
    // complete table file holds.
    static constexpr std::size_t kLogCapacity = 65536;
    static constexpr std::int32_t kLogRecords = 6399;
    // The table file's name; it is looked for in the current directory and
    // beside the program.
    static constexpr const char* kLogTableFile = "Logarifm-Calcs.txt";

    FFTComputer();

    // --- logarithm table --------------------------------------------------
    // Reads the table from the first of `directories` that holds the file.
    // Returns "" when a complete table was read; otherwise the text to show
    // at start (file missing, or damaged), and the table stays empty.
    std::string LoadLogTable(const std::vector<std::filesystem::path>& directories);
    // Reads kLogRecords records from `in` into the table; a damaged or short
    // table throws a Failure and leaves the table empty.
    void ReadLogTable(std::istream& in);
    // The logarithm of a power value of the microcontroller DFT, by binary
    // search over the table.
    std::int32_t LogOfPower(std::int32_t power) const;

    // --- transforms -------------------------------------------------------
    // Fills the order-q twiddle tables: cos and -sin of 2 pi i / 2^q for the
    // lower half, by a rotation recurrence; the upper half stays 0.
    void BuildTwiddleTables(std::int32_t order);
    // Fills re and im (at least n entries each) from frame[offset ...] by
    // conversion `mean`; kPackedPairs halves n. Other codes throw.
    static void ConvertToComplex(const std::vector<float>& frame, std::size_t offset,
                                 std::int32_t& n, std::vector<float>& re, std::vector<float>& im,
                                 std::int32_t mean);
    // Bit-reversal permutation of the first n entries of both buffers.
    static void BitReverse(float* re, float* im, std::int32_t n);
    // In-place transform of 2^order bit-reversed values into natural order
    // (order below orderCount); the power-of-two transforms below all run
    // on the fast kernel of ComplexFFT.
    void Radix2Transform(std::int32_t order, float* re, float* im) const;
    // The real-signal split step over 2^order values in place: bins 0 ..
    // 2^order - 1 of the 2^(order+1) real samples whose pairs were
    // transformed, divided by sqrt 2.
    void SplitRealSpectrum(std::int32_t order, float* re, float* im) const;
    static void Conjugate(std::vector<float>& buffer);
    // Complex DFT of any length whose prime factors are at most 37, into the
    // output arrays (a power of two by the fast kernel); other lengths throw.
    void MixedRadixFFT(std::int32_t n, const float* xRe, const float* xIm, float* yRe, float* yIm);
    // In-place transform of n values, n a power of two (other lengths
    // throw); sign 1 gives e^(-i...), sign -1 e^(+i...). Output in natural
    // order.
    static void Radix2DifFFT(float* re, float* im, std::int32_t n, std::int32_t sign);
    // In-place real transform with e^(+i...) of n reals, n a power of two
    // (other lengths throw, below 2 are left alone), in packed layout: bin 0
    // and bin n/2 first, then re and im of bins 1 .. n/2 - 1.
    static void PackedRealFFT(float* a, std::int32_t n);
    // The microcontroller's 256-point fixed-point DFT of x, appended to
    // cosines and sines; other sizes throw.
    void ComputeHxDFT(const std::vector<float>& x, std::vector<float>& cosines,
                      std::vector<float>& sines) const;
    // The forward complex DFT (e^(-i...)) of 2^order values in place, in
    // natural order: the fast kernel that the power-of-two transforms above
    // share (radix-4 self-sorting passes, one radix-2 pass for an odd order,
    // single-precision twiddles made once per length).
    static void ComplexFFT(std::int32_t order, float* re, float* im);

    // --- spectrum commands ------------------------------------------------
    // Frames of the differentiated signal `source` of `file` into `target`:
    // window type, range (the window has 2^range samples), step in 100 us,
    // conversion, scaling and transform codes. `dump`: write the debug files.
    void ComputeSpectrum(SpeechFile& file, const DiffSpeech& source, Spectrum& target,
                         const WindowGenerator& windows, std::int32_t windowType,
                         std::int32_t range, std::int32_t step, ProgressController* controller,
                         std::int32_t complexMean, std::int32_t normMean, std::int32_t fftMean,
                         bool dump);
    // The same by a direct DFT.
    void ComputeDFT(SpeechFile& file, const DiffSpeech& source, Spectrum& target,
                    const WindowGenerator& windows, std::int32_t windowType, std::int32_t range,
                    std::int32_t step, ProgressController* controller, bool dump);
    // Rebuilds the signal of `spectrum` (of `source`) into the empty file
    // `destination`.
    void ComputeIFFT(SpeechFile& source, SpeechFile& destination, const Spectrum& spectrum,
                     ProgressController* controller);
    // The batches over a list: per file a new spectrum, then the single-file
    // command on it.
    void ComputeSpectrumList(Workspace& workspace, const SpeechFileList& list,
                             std::int32_t listIndex, std::int32_t windowType, std::int32_t range,
                             std::int32_t step);
    void ComputeSpectrumExList(Workspace& workspace, const SpeechFileList& list,
                               std::int32_t listIndex, std::int32_t windowType, std::int32_t range,
                               std::int32_t step, std::int32_t complexMean, std::int32_t normMean,
                               std::int32_t fftMean);
    void ComputeDFTList(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
                        std::int32_t windowType, std::int32_t range, std::int32_t step);
    // Copies the recording's description (formats, attached path, speaker,
    // words) from one file to another.
    static void CopyDescription(const SpeechFile& source, SpeechFile& destination);

    std::int32_t orderCount = 12;  // twiddle tables are built for orders 0 .. orderCount - 1
    std::int32_t intConv = 0;      // not 0: frames are windowed in 16-bit integers
    // 32767 sin(2 pi (i + 1/2) / 256), truncated toward zero.
    std::array<std::int16_t, 256> sineQ15{};
    // The logarithm table of the microcontroller DFT: power thresholds and the
    // logarithm of each as a whole number; the look-up uses logCount records.
    // Most of their room is never used: it stays untouched zeros.
    using LogColumn = std::vector<std::int32_t, ZeroedAllocator<std::int32_t>>;
    LogColumn logPower = LogColumn(kLogCapacity);
    LogColumn logValue = LogColumn(kLogCapacity);
    std::int32_t logCount = 0;
    // Per order q, 2^q entries each.
    std::vector<std::vector<float>> negSinTables;
    std::vector<std::vector<float>> cosTables;

    AProgress progress{"вычисление FFT и IFFT", 2};

    // Constants of the mixed-radix kernels.
    float c3_1 = -1.5f;         // cos 2pi/3 - 1
    float c3_2 = 0.8660254f;    // sin 2pi/3
    float u5 = 1.2566371f;      // 2pi/5
    float c5_1 = -1.25f;        // (cos u5 + cos 2u5)/2 - 1
    float c5_2 = 0.559017f;     // (cos u5 - cos 2u5)/2
    float c5_3 = -0.95105654f;  // -sin u5
    float c5_4 = -1.5388417f;   // -(sin u5 + sin 2u5)
    float c5_5 = 0.36327127f;   // sin u5 - sin 2u5
    float c8 = 0.70710677f;     // sqrt(1/2)

    // The longest factor list and the largest prime factor a mixed-radix
    // length may have.
    static constexpr std::int32_t kMaxFactorCount = 20;
    static constexpr std::int32_t kMaxPrimeFactor = 37;
    // The factors of a mixed-radix length into `factors`, in the order the
    // passes use them; returns their number. Length 1 gives {1}. A length
    // below 1, with a prime factor above kMaxPrimeFactor or with more than
    // kMaxFactorCount factors throws.
    static std::int32_t Factorize(std::int32_t n,
                                  std::array<std::int32_t, kMaxFactorCount>& factors);

  private:
    // The steps of the mixed-radix transform, in calling order.
    void SetUpTransTable(std::int32_t n);
    void Permute(std::int32_t n, const float* xRe, const float* xIm, float* yRe, float* yIm) const;
    void TwiddleTransform(std::int32_t sofar, std::int32_t radix, std::int32_t remain, float* yRe,
                          float* yIm);
    void InitTrig(std::int32_t radix);
    // Butterflies in place: of four or five values, and of the working values.
    void Radix4Kernel(float* re, float* im) const;
    void Radix5Kernel(float* re, float* im) const;
    void Radix8Kernel();
    void Radix10Kernel();
    void OddRadixKernel(std::int32_t radix);

    // Working values of the mixed-radix transform, overwritten by each one.
    // The factor lists are 1-based: entry 0 of `remain_` is the length, and
    // one entry past the last factor is read by the permutation.
    std::int32_t factorCount_ = 0;
    std::array<std::int32_t, kMaxFactorCount + 2> factor_{};
    std::array<std::int32_t, kMaxFactorCount + 2> sofar_{};
    std::array<std::int32_t, kMaxFactorCount + 2> remain_{};
    std::array<float, kMaxPrimeFactor> twiddleRe_{};
    std::array<float, kMaxPrimeFactor> twiddleIm_{};
    std::array<float, kMaxPrimeFactor> trigRe_{};
    std::array<float, kMaxPrimeFactor> trigIm_{};
    std::array<float, kMaxPrimeFactor> zRe_{};
    std::array<float, kMaxPrimeFactor> zIm_{};
    // Half sums and differences of the odd-radix kernel.
    std::array<float, (kMaxPrimeFactor + 1) / 2> vRe_{};
    std::array<float, (kMaxPrimeFactor + 1) / 2> vIm_{};
    std::array<float, (kMaxPrimeFactor + 1) / 2> wRe_{};
    std::array<float, (kMaxPrimeFactor + 1) / 2> wIm_{};
};
