/*
 * Turns a stream of difference samples into band-energy frames and copies a word's frames into a
 * pattern slot. AddFeatureSample keeps every sample in a ring. Every FRAME_STEP samples it windows
 * the latest kFftLength samples, runs RealFft (which calls ComplexFft in place), turns the
 * spectrum into magnitudes and averages them into kBands bands. StoreFrame then appends the frame
 * to frameRing unless the recogniser is in state 5, 10 or 19. The word helpers read the frames
 * from wordStartFrame through wordEndFrame across the ring wrap, scale them by the largest frame
 * norm and copy them into slot currentPattern.
 */
#include <cmath>
#include <cstdlib>
#include <utility>

#include "recogniser/engine.h"

namespace {

// The complex FFT of Numerical Recipes (four1), forward, on `pairs` complex
// points stored as re, im; `data` is indexed from 1 as there.
void ComplexFft(float* data, unsigned pairs) {
    // n counts floats, two per complex point; the indexes run from 1 up to n.
    const unsigned n = pairs << 1;
    // Bit-reversal reordering: j follows the bit-reversed position of i, and a pair is swapped
    // only when j > i, so no pair is swapped twice. For pairs = 4, the pass swaps the pair at i =
    // 3 with the pair at j = 5, which is point 1 with point 2.
    unsigned j = 1;
    for (unsigned i = 1; i < n; i += 2) {
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        unsigned m = pairs;
        while (m >= 2 && j > m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    // mmax is the length in floats of the sub-transforms being merged, doubling each pass; theta =
    // 2π/mmax is the twiddle step.
    unsigned mmax = 2;
    while (n > mmax) {
        const unsigned istep = mmax << 1;
        const double theta = 6.28318530717959 / mmax;
        // wpr = -2·sin²(θ/2) = cos θ − 1 and wpi = sin θ, so the update at the end of the loop
        // rotates (wr, wi) by θ without a sin or cos per twiddle.
        double wtemp = std::sin(0.5 * theta);
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (unsigned m = 1; m < mmax; m += 2) {
            for (unsigned i = m; i <= n; i += istep) {
                j = i + mmax;
                const auto tempr = static_cast<float>(wr * data[j] - wi * data[j + 1]);
                const auto tempi = static_cast<float>(wr * data[j + 1] + wi * data[j]);
                data[j] = data[i] - tempr;
                data[j + 1] = data[i + 1] - tempi;
                data[i] += tempr;
                data[i + 1] += tempi;
            }
            wtemp = wr;
            wr = wtemp * wpr - wi * wpi + wr;
            wi = wi * wpr + wtemp * wpi + wi;
        }
        mmax = istep;
    }
}

}  // namespace

// The forward real FFT of Numerical Recipes (realft): the complex FFT of the
// even and odd samples, then the split step. Afterwards data[0] is X0,
// data[1] is X(n/2), and data[2k], data[2k+1] are the real and imaginary
// parts of Xk.
void Engine::RealFft(float* buffer, int length) {
    if (length < 2) return;
    float* data = buffer - 1;  // indexed from 1
    const auto n = static_cast<unsigned>(length);
    const float c1 = 0.5f;
    const float c2 = -0.5f;
    // theta = 2π/n, since n >> 1 is half the sample count.
    const double theta = 3.141592653589793 / static_cast<double>(n >> 1);
    // The n real samples are treated as n/2 complex points, with even samples as real parts and
    // odd samples as imaginary parts.
    ComplexFft(data, n >> 1);
    double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    // The twiddle starts at bin 1, (cos θ, sin θ).
    double wr = 1.0 + wpr;
    double wi = wpi;
    const unsigned np3 = n + 3;
    // Each pass fixes bins k = i − 1 and n/2 − k together. For n = 512 and i = 2: i1 = 3, i2 = 4,
    // i3 = 511, i4 = 512, which is buffer[2..3] (bin 1) with buffer[510..511] (bin 255).
    for (unsigned i = 2; i <= (n >> 2); ++i) {
        const unsigned i1 = i + i - 1;
        const unsigned i2 = 1 + i1;
        const unsigned i3 = np3 - i2;
        const unsigned i4 = 1 + i3;
        // h1 is the transform of the even samples and h2 that of the odd samples, recovered from
        // the symmetry between the paired bins.
        const float h1r = c1 * (data[i1] + data[i3]);
        const float h1i = c1 * (data[i2] - data[i4]);
        const float h2r = -c2 * (data[i2] + data[i4]);
        const float h2i = c2 * (data[i1] - data[i3]);
        data[i1] = static_cast<float>(h1r + wr * h2r - wi * h2i);
        data[i2] = static_cast<float>(h1i + wr * h2i + wi * h2r);
        data[i3] = static_cast<float>(h1r - wr * h2r + wi * h2i);
        data[i4] = static_cast<float>(-h1i + wr * h2i + wi * h2r);
        wtemp = wr;
        wr = wtemp * wpr - wi * wpi + wr;
        wi = wi * wpr + wtemp * wpi + wi;
    }
    // Bins 0 and n/2 are both real, so they are packed as a sum and a difference into the first
    // two floats.
    const float h1r = data[1];
    data[1] = h1r + data[2];
    data[2] = h1r - data[2];
}

void Engine::AddFeatureSample(std::int16_t d) {
    diffRing[diffRingPos] = d;
    diffRingPos = static_cast<std::uint16_t>((diffRingPos + 1) % kDiffRingLength);
    // The frame work runs only when the countdown reaches zero, then the countdown restarts at
    // FRAME_STEP.
    if (--frameCountdown != 0) return;
    frameCountdown = static_cast<std::int16_t>(settings.FRAME_STEP);

    // The last 512 difference samples, oldest first, under the window.
    const int start = diffRingPos < kFftLength ? diffRingPos + kDiffRingLength - kFftLength
                                               : diffRingPos - kFftLength;
    // start is the ring index of the oldest of the last kFftLength samples; it adds
    // kDiffRingLength when the write position is still below kFftLength.
    for (int i = 0; i < kFftLength; ++i)
        fftBuffer[i] =
            static_cast<float>(diffRing[(start + i) % kDiffRingLength]) * hammingWindow[i];
    RealFft(fftBuffer.data(), kFftLength);

    // Magnitudes in place; the direct-current term is truncated to an
    // integer first, the Nyquist term is dropped.
    fftBuffer[0] = std::fabs(std::trunc(fftBuffer[0] / kFftLength));
    // The in-place write is sound because bin j reads indexes 2j and 2j+1, while the writes so far
    // reach only index j − 1. The write at j = 1 overwrites the Nyquist value.
    for (int j = 1; j < kFftLength / 2; ++j) {
        const float re = fftBuffer[2 * j];
        const float im = fftBuffer[2 * j + 1];
        fftBuffer[j] = std::sqrt(re * re + im * im) / kFftLength;
    }
    Frame e{};
    // Each band sums bins bandLo through bandHi inclusive and divides by bandHi − bandLo; bins
    // 4..7 give four magnitudes divided by 3.
    for (int k = 0; k < kBands; ++k) {
        float sum = 0.0f;
        for (int b = bandLo[k]; b <= bandHi[k]; ++b) sum += fftBuffer[b];
        e[k] = sum / static_cast<float>(bandHi[k] - bandLo[k]);
    }
    StoreFrame(e);
}

void Engine::StoreFrame(const Frame& e) {
    // In these three states the frame is discarded and frameIndex does not advance.
    if (recogniserState == 5 || recogniserState == 10 || recogniserState == 19) return;
    frameRing[frameIndex] = e;
    // After kFrameRingLength frames the oldest frame is overwritten.
    frameIndex = static_cast<std::uint16_t>((frameIndex + 1) % kFrameRingLength);
}

float Engine::FrameNorm(const float* frame) {
    float sum = 0.0f;
    for (int b = 0; b < kBands; ++b) sum += frame[b] * frame[b];
    return std::sqrt(sum);
}

int Engine::WordFrameCount() const {
    // Counts frames inclusively across the wrap. With a ring of 100, start 98 and end 1: (1 − 98 +
    // 100) % 100 + 1 = 4 frames, namely 98, 99, 0 and 1.
    return (wordEndFrame - wordStartFrame + kFrameRingLength) % kFrameRingLength + 1;
}

const float* Engine::WordFrame(int p, int k) const {
    return frameRing[(p + k) % kFrameRingLength].data();
}

// Divides every word frame by the largest Euclidean frame norm, so the loudest frame ends up with
// norm 1.
void Engine::NormalizeWordFrames() {
    const int n = WordFrameCount();
    float largest = 0.0f;
    for (int k = 0; k < n; ++k)
        largest = std::max(largest, FrameNorm(WordFrame(wordStartFrame, k)));
    // A word of silent frames stays as it is rather than becoming NaN.
    if (largest == 0.0f) return;
    for (int k = 0; k < n; ++k)
        for (float& value : frameRing[(wordStartFrame + k) % kFrameRingLength]) value /= largest;
}

// Replaces slot currentPattern's frames with the word's frames, laid out as n rows of kBands
// floats, and records n as the slot's frame count.
void Engine::StorePatternFrames() {
    const int s = currentPattern;
    const int n = WordFrameCount();
    std::vector<float>& frames = speechLoader.slotFrames[s];
    frames.assign(static_cast<std::size_t>(n) * kBands, 0.0f);
    speechLoader.slotFrameCounts[s] = static_cast<std::int16_t>(n);
    // Only in state 12 does the slot take its word from dictationWords_; .at throws if s is past
    // the list.
    if (recogniserState == 12) {
        const std::string& word = dictationWords_.at(s);
        speechLoader.patternWordSet.insert(word);
        speechLoader.slotWords[s] = word;
    }
    for (int k = 0; k < n; ++k) {
        const float* frame = WordFrame(wordStartFrame, k);
        std::copy(frame, frame + kBands, frames.begin() + k * kBands);
    }
}
