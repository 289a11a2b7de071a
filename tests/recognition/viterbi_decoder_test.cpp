#include "recognition/viterbi_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "recognition/codebooks.h"
#include "recognition/hmm.h"
#include "recognition/vector_quantizer.h"

// One-dimensional frames; mixture 0 is a unit normal at 0, mixture 1 a unit
// normal at 1, so a frame at the centre emits c = -ln(2 pi) / 2 and a frame
// one away emits c - 0.5.

namespace {

const double c = -0.5 * std::log(2.0 * std::numbers::pi);
const double half = std::log(0.5);

GaussMix Codebook() {
    GaussMix codebook;
    codebook.mixtures = {{Gaussian{{0.0f}, {{1.0f}}, 1.0f}},
                         {Gaussian{{1.0f}, {{1.0f}}, 1.0f}},
                         {Gaussian{{0.0f}, {{0.01f}}, 1.0f}}};
    return codebook;
}

HMM Model(std::vector<std::int32_t> states, FloatTable transitions) {
    HMM model;
    model.states = std::move(states);
    model.transitions = std::move(transitions);
    return model;
}

FloatTable Frames(const std::vector<float>& values) {
    FloatTable frames;
    for (const float value : values) frames.push_back({value});
    return frames;
}

double Score(const HMM& model, const std::vector<float>& word) {
    // The word between two frames that must not be read.
    std::vector<float> padded = {99.0f};
    padded.insert(padded.end(), word.begin(), word.end());
    padded.push_back(99.0f);
    VectorQuantizer quantizer;
    return ViterbiDecoder().Score(quantizer, Frames(padded), 1,
                                  static_cast<std::int32_t>(word.size()), model, Codebook());
}

TEST(ViterbiScoreTest, HandComputedScores) {
    // Every state may start; the path ends in the last state.
    const HMM plain = Model({0, 1}, {{0.5f, 0.5f}, {0.0f, 1.0f}});
    // t = 0: (c - 0.5, c); t = 1, state 1: from state 1 with ln 1, plus the
    // emission c - 0.5 of frame 0 under mixture 1.
    EXPECT_NEAR(Score(plain, {1, 0}), 2 * c - 0.5, 1e-12);
    // One frame: the last state's emission alone.
    EXPECT_NEAR(Score(plain, {0}), c - 0.5, 1e-12);

    // An entry and an exit state: in by a(0, 1) = 1, state 1 then 2, out by
    // a(2, 3) = 0.5.
    const HMM ends =
        Model({-1, 0, 1, -1}, {{0, 1, 0, 0}, {0, 0.5f, 0.5f, 0}, {0, 0, 0.5f, 0.5f}, {0, 0, 0, 0}});
    EXPECT_NEAR(Score(ends, {0, 1}), 2 * c + 2 * half, 1e-12);
    // One frame: every path takes a transition of 0 (state 1 has no way
    // out, state 2 no way in), and ln 0 is the floor of the maximum.
    EXPECT_EQ(Score(ends, {1}), kLogZero);

    // No transition into the last state: ln 0 plus the last emission.
    const HMM closed = Model({0, 0}, {{1, 0}, {1, 0}});
    EXPECT_NEAR(Score(closed, {0, 0}), kLogZero + c, 1e-6);

    // A state without a mixture emits 0 (two states are too few for an
    // entry and an exit).
    const HMM silent = Model({-1, 0}, {{1, 1}, {0, 1}});
    EXPECT_NEAR(Score(silent, {0, 0}), c, 1e-12);

    // A density above 1 is a log likelihood above 0, and legal.
    const HMM narrow = Model({2}, {{1}});
    EXPECT_GT(Score(narrow, {0}), 0.0);
    EXPECT_NEAR(Score(narrow, {0, 0}), 2 * -0.5 * std::log(2 * std::numbers::pi * 0.01), 1e-6);
}

// The decoder and the quantiser keep storage and mixture terms between
// scores: models of other sizes, and a codebook changed in between, score as
// with fresh ones.
TEST(ViterbiScoreTest, AReusedDecoderScoresAsAFreshOne) {
    const HMM models[] = {
        Model({-1, 0, 1, -1}, {{0, 1, 0, 0}, {0, 0.5f, 0.5f, 0}, {0, 0, 0.5f, 0.5f}, {0, 0, 0, 0}}),
        Model({0, 1}, {{0.5f, 0.5f}, {0.0f, 1.0f}}),
        Model({1}, {{1}}),
    };
    const FloatTable frames = Frames({0.0f, 1.0f, 0.5f});
    GaussMix codebook = Codebook();
    ViterbiDecoder decoder;
    VectorQuantizer quantizer;
    for (int round = 0; round < 2; ++round) {
        for (const HMM& model : models) {
            VectorQuantizer fresh;
            EXPECT_EQ(decoder.Score(quantizer, frames, 0, 2, model, codebook),
                      ViterbiDecoder().Score(fresh, frames, 0, 2, model, codebook))
                << "round " << round << ", " << model.states.size() << " states";
        }
        codebook.mixtures[1][0].centre[0] = 3.0f;
    }
}

}  // namespace
