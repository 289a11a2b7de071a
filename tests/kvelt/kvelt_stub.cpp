// A stand-in for the clustering library: it answers with fixed arrays and
// logs its call and every release, which KveltStubLog returns. A minimum
// cluster weight of 0 asks for no clusters, any other value for two
// clusters of three values.

#include <cstdio>
#include <string>

#include "kvelt/kvelt.h"

namespace {

float centres[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
float weights[] = {7.0f, 8.0f};
float matrix[] = {0.0f, 0.5f, 0.5f, 0.0f};
float sigmas[] = {9.0f, 10.0f};

std::string log;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

extern "C" {

KVELT_EXPORT const char* KveltStubLog() { return log.c_str(); }

int32_t ClasterAnalyse(int32_t startRadius, int32_t minWeight, int32_t primaryCount,
                       int32_t centerIter, int32_t neighbours, int32_t count, int32_t dimension,
                       const float* vectors, struct KveltResult* result) {
    log = "ClasterAnalyse";
    for (int32_t value :
         {startRadius, minWeight, primaryCount, centerIter, neighbours, count, dimension}) {
        log += " ";
        log += std::to_string(value);
    }
    log += "\ninput";
    for (int32_t i = 0; i < count * dimension; ++i) {
        log += " ";
        log += Number(vectors[i]);
    }
    log += "\n";
    const bool none = minWeight == 0;
    *result = {none ? 0 : 2, 3,
               none ? nullptr : centres, none ? nullptr : weights,
               none ? nullptr : matrix, none ? nullptr : sigmas};
    return 0;
}

#ifndef KVELT_STUB_WITHOUT_RELEASE
int32_t MyFreeMemoryProc(void* array, int32_t bytes) {
    const char* name = array == centres   ? "centres"
                       : array == weights ? "weights"
                       : array == matrix  ? "matrix"
                       : array == sigmas  ? "sigmas"
                       : array == nullptr ? "null"
                                          : "unknown";
    log += std::string("release ") + name + " " + std::to_string(bytes) + "\n";
    return 0;
}
#endif
}
