#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/progress.h"
#include "support/text.h"

// One member's value next to the value it starts at, both as double, which
// holds every int32, float and bool exactly.
struct StartValue {
    template <class T>
    StartValue(const char* member, const T& actual, double expected)
        : member(member), actual(static_cast<double>(actual)), expected(expected) {}

    const char* member;
    double actual;
    double expected;
};

// A processing object's progress record next to the algorithm name and the
// number of stages it is made with.
struct FreshProgress {
    const AProgress& progress;
    std::string name;
    std::size_t stages;
};

// Each record as its constructor leaves it: named after the algorithm, idle,
// with one empty sub-stage entry per stage.
inline void ExpectFreshProgress(std::initializer_list<FreshProgress> records) {
    for (const FreshProgress& record : records) {
        SCOPED_TRACE(AsUtf8(record.name));
        const AProgress& progress = record.progress;
        EXPECT_EQ(AsUtf8(progress.Name), AsUtf8(record.name));
        EXPECT_TRUE(progress.Done);
        EXPECT_TRUE(progress.StageNames.empty());
        EXPECT_TRUE(progress.StageUnits.empty());
        EXPECT_EQ(progress.SubStageNames, std::vector<std::vector<std::string>>(record.stages));
        EXPECT_EQ(progress.SubStageUnits, std::vector<std::vector<std::string>>(record.stages));
    }
}
