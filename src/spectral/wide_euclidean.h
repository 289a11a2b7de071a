#pragma once

#include <cstddef>
#include <vector>

// The Euclidean distances between each of a few frames and many, for word
// comparisons, in the widest vector registers the processor has. Frames are
// held as MetricsComputer::Distances takes them: element i of frame x at
// columns[i stride + x], `stride` a multiple of 16 with readable columns up
// to it; the distances of frames[f] go to out[f count ..]. Each frame's
// elements are taken in order, added in double and the sum rounded to float
// after every addition, so every distance is bit for bit the
// one-pair-at-a-time result.
using EuclideanFunction = void (*)(const float* const* frames, std::size_t frameCount,
                                   std::size_t dimension, const float* columns, std::size_t stride,
                                   std::size_t count, float* out);

// The versions this processor runs, widest first; none where it has no
// registers wider than the baseline's (then the callers' own loops serve).
std::vector<EuclideanFunction> WideEuclideanVersions();
