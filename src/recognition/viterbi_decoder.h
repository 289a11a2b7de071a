#pragma once

#include <cstdint>
#include <vector>

#include "console/progress.h"
#include "console/serializer.h"
#include "recognition/vector_quantizer.h"

class GaussMix;
class HMM;
class Workspace;

// The value that stands for the logarithm of 0 in the scores.
inline constexpr double kLogZero = -999999.0;

// Recognises the words of a speech file with hidden Markov word models. It
// takes every input from the settings below, which the "set viterbi"
// commands fill; -1 is not set, and a run refuses every index that
// addresses nothing.
class ViterbiDecoder {
  public:
    // Scores every word of the file's word borders against every word model
    // of the pattern list, the states emitting through the mixtures of the
    // Gauss-mixture codebook, and keeps the `Outs` best models of each word
    // as its hypotheses, highest score first. Everything that can be checked
    // beforehand is refused before the hypothesis object changes.
    void Recognize(Workspace& workspace, ProgressController* controller);

    // The log probability of the best state path of `model` through frames
    // first .. last of `frames`. A model whose first and last states have no
    // mixture (-1) enters by the transitions out of its first state at the
    // first frame and leaves by those into its last state after the last
    // frame; any other model may start in every state and must end in its
    // last. The transitions must be a square of the number of states.
    // Allocates nothing once it has scored a model of as many states.
    double Score(VectorQuantizer& quantizer, const FrameTable& frames, std::int32_t first,
                 std::int32_t last, const HMM& model, const GaussMix& codebook);

    std::int32_t Index = -1;      // speech-file list
    std::int32_t SIndex = -1;     // speech file in that list
    std::int32_t FIndex = -1;     // feature of that file
    std::int32_t BIndex = -1;     // word borders of that file
    std::int32_t PlIndex = -1;    // pattern list holding the word models
    std::int32_t HIndex = -1;     // hypotheses of that file receiving the result
    std::int32_t ApslIndex = -1;  // codebook list
    std::int32_t GIndex = -1;     // Gauss-mixture codebook in that list
    std::int32_t Algorithm = -1;  // a ViterbiAlgTypes code
    std::int32_t Src = -1;        // feature source, a ViterbiSRCTypes code
    std::int32_t Outs = 1;        // hypotheses kept per word

    AProgress progress{"оценка вероятности порождения алгоритмом Витерби", 2};

  private:
    // Score's path scores of the previous and the current frame, and the
    // prepared mixtures of the model's states.
    std::vector<double> previous_;
    std::vector<double> current_;
    std::vector<const VectorQuantizer::Mixture*> mixtures_;
};
