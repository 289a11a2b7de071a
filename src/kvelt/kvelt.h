#pragma once

// The interface of the clustering library libkvelt.so, which the clusteriser
// loads at run time from the program's folder. Plain C, so that any library
// that honours it may stand in its place.
//
// ClasterAnalyse clusters `count` vectors of `dimension` floats (vector after
// vector at `vectors`) by kernel weights and fills `result`:
//   - the kernel weight of each point is 1 - (r / startRadius)^2 for a point
//     at distance r < startRadius from a centre, 0 farther away;
//   - `primaryCount` primary clusters start at vectors spread over the input
//     (each next one the vector farthest from those taken);
//   - each is moved `centerIter` times to the kernel-weighted mean of the
//     vectors around it; centres that end closer than the radius to a
//     heavier one are merged into it;
//   - every vector goes to its nearest centre, a cluster with fewer than
//     `minWeight` vectors is dropped and its vectors go to the next nearest,
//     and each centre becomes the mean of its vectors.
// What the record holds, per cluster k of K:
//   centres[k*d .. k*d+d-1]  the centre;
//   weights[k]               the cluster weight: the number of its vectors;
//   matrix[k*K .. k*K+K-1]   the Euclidean distances from centre k to every centre;
//   sigmas[k]                the root-mean-square distance from the centre to its
//                            `neighbours` nearest input vectors.
// The four arrays belong to the library; the caller releases each of them,
// once, through MyFreeMemoryProc with its size in bytes. With no input, or
// no cluster left, K is 0 and the arrays are empty. Neither entry reports a
// failure; the return values carry nothing.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct KveltResult {
    int32_t clusterCount; /* K */
    int32_t dimension;    /* d */
    float* centres;       /* K * d values, centre after centre */
    float* weights;       /* K first values */
    float* matrix;        /* K * K values, row after row */
    float* sigmas;        /* K second values */
};

typedef int32_t (*ClasterAnalyseEntry)(int32_t startRadius, int32_t minWeight,
                                       int32_t primaryCount, int32_t centerIter,
                                       int32_t neighbours, int32_t count, int32_t dimension,
                                       const float* vectors, struct KveltResult* result);
typedef int32_t (*MyFreeMemoryProcEntry)(void* array, int32_t bytes);

#define KVELT_EXPORT __attribute__((visibility("default")))

KVELT_EXPORT int32_t ClasterAnalyse(int32_t startRadius, int32_t minWeight, int32_t primaryCount,
                                    int32_t centerIter, int32_t neighbours, int32_t count,
                                    int32_t dimension, const float* vectors,
                                    struct KveltResult* result);
KVELT_EXPORT int32_t MyFreeMemoryProc(void* array, int32_t bytes);

#ifdef __cplusplus
}
#endif
