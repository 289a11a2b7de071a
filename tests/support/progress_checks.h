#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/progress.h"
#include "support/text.h"

// A processing object's progress record as its constructor leaves it: named
// after the algorithm, idle, with one empty sub-stage entry per stage.
inline void ExpectFreshProgress(const AProgress& progress, const std::string& name,
                                std::size_t stages) {
    SCOPED_TRACE(AsUtf8(name));
    EXPECT_EQ(AsUtf8(progress.Name), AsUtf8(name));
    EXPECT_TRUE(progress.Done);
    EXPECT_TRUE(progress.StageNames.empty());
    EXPECT_TRUE(progress.StageUnits.empty());
    EXPECT_EQ(progress.SubStageNames, std::vector<std::vector<std::string>>(stages));
    EXPECT_EQ(progress.SubStageUnits, std::vector<std::vector<std::string>>(stages));
}
