/*
 * Scores how far each stored pattern lies from the word just heard and picks the nearest.
 * FrameDistance is the Euclidean distance between two 20-band frames, and PatternFrameDistance
 * pairs a pattern frame with a word frame counted from wordStartFrame. MatchPattern walks both
 * sequences greedily and averages the distances it meets. RecognizeWord runs MatchPattern for
 * every pattern, fills distanceRanking, and returns the nearest slot under the reject threshold,
 * or -1.
 */
#include <array>
#include <cmath>

#include "recogniser/engine.h"

// Example: frames that differ by 3 in one band and by 4 in another give sqrt(9 + 16) = 5.
float Engine::FrameDistance(const float* x, const float* y) {
    float sum = 0.0f;
    for (int b = 0; b < kBands; ++b) {
        const float difference = x[b] - y[b];
        sum += difference * difference;
    }
    return std::sqrt(sum);
}

float Engine::PatternFrameDistance(int p, int a, int b) const {
    return FrameDistance(speechLoader.slotFrames[p].data() + a * kBands,
                         WordFrame(wordStartFrame, b));
}

// A greedy walk from the first frames to the second-to-last ones: at every
// step it looks two steps ahead along seven paths inside the corridor and
// takes the first step of the cheapest. Sequences of fewer than two frames
// and corridors below 1 have no walk that ends, and get no distance.
float Engine::MatchPattern(int p) const {
    if (speechLoader.slotFrames[p].empty()) return -1.0f;
    const int np = speechLoader.slotFrameCounts[p];
    const int nw = WordFrameCount();
    const int patternBorder = settings.PATTERN_BORDER;
    const int realBorder = settings.REAL_BORDER;
    if (np < 2 || nw < 2 || patternBorder < 1 || realBorder < 1) return -1.0f;
    // The walk stops two frames short of each end because the look-ahead reads i + 2 and j + 2,
    // which then reach at most np - 1 and nw - 1, the last frames.
    const int lp = np - 2;
    const int lw = nw - 2;
    const auto d = [&](int a, int b) { return PatternFrameDistance(p, a, b); };

    // First position's offsets and second position's offsets of each path.
    struct Path {
        int di1, dj1, di2, dj2;
    };
    // On its first step each path moves one frame in the pattern, in the word, or in both; ties
    // between paths keep the earlier one in this order.
    static constexpr std::array<Path, 7> kPaths = {{{0, 1, 0, 2},
                                                    {0, 1, 1, 2},
                                                    {1, 1, 1, 2},
                                                    {1, 1, 2, 2},
                                                    {1, 1, 2, 1},
                                                    {1, 0, 2, 1},
                                                    {1, 0, 2, 0}}};
    int i = 0;
    int j = 0;
    float sum = 0.0f;
    int steps = 0;
    for (;;) {
        // Inside the corridor the pattern index leads the word index by less than patternBorder
        // and trails it by less than realBorder.
        if (i < lp && j < lw && i - j < patternBorder && j - i < realBorder) {
            int best = 0;
            float bestCost = 0.0f;
            for (int c = 0; c < 7; ++c) {
                const Path& path = kPaths[c];
                const float cost = d(i + path.di1, j + path.dj1) + d(i + path.di2, j + path.dj2);
                if (c == 0 || cost < bestCost) {
                    best = c;
                    bestCost = cost;
                }
            }
            i += kPaths[best].di1;
            j += kPaths[best].dj1;
            ++steps;
            sum += d(i, j);
        } else if (i == lp || j == lw) {
            if (i == lp && j < lw) ++j;
            if (i < lp && j == lw) ++i;
            if (i == lp && j == lw) break;
            sum += d(i, j);
        } else {
            if (i - j == patternBorder) ++j;
            if (j - i == realBorder) ++i;
            sum += d(i, j);
        }
    }
    // Forced moves add to the sum but not to steps, so the average is taken over the greedy moves
    // only; a walk with no greedy move, such as a pattern of two frames, gives -1.
    return steps > 0 ? sum / static_cast<float>(steps) : -1.0f;
}

std::int16_t Engine::RecognizeWord() {
    const std::uint8_t entered = recogniserState;
    // Entered in state 3 the run shows state 5, in state 18 it shows 19, and otherwise 10; after
    // the loop, 5 maps back to 3, 19 to 18, and anything else to 8.
    SetState(entered == 3 ? 5 : entered == 18 ? 19 : 10);
    distanceRanking.clear();
    int chosen = -1;
    float chosenDistance = 0.0f;
    for (int p = 0; p < patternCount; ++p) {
        // In state 19 the pattern recorded in the file under test is skipped, so the recording is
        // not matched against itself.
        if (recogniserState == 19 && speechLoader.slotWavPaths[p] == testPath) continue;
        const float d = MatchPattern(p);
        if (d < 0.0f) continue;
        // The ranking is keyed by distance, so two patterns at the same distance keep only the
        // later one's word.
        distanceRanking[d] = speechLoader.slotWords[p];
        // A pattern can be chosen only when its distance is strictly below the reject threshold;
        // among equal distances the first pattern keeps the choice.
        if (d < settings.REJECT_TRESHOLD && (chosen == -1 || d < chosenDistance)) {
            chosen = p;
            chosenDistance = d;
        }
    }
    SetState(recogniserState == 5 ? 3 : recogniserState == 19 ? 18 : 8);
    return static_cast<std::int16_t>(chosen);
}
