#include "speech/window_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

TEST(WindowGenerator, TableIsTheMicrocontrollersIntegerHanningWindow) {
    const WindowGenerator generator;
    const auto& table = generator.Table;
    ASSERT_EQ(table.size(), 256u);

    EXPECT_EQ(std::vector<int>(table.begin(), table.begin() + 8),
              (std::vector<int>{1, 11, 30, 60, 99, 149, 208, 276}));
    EXPECT_EQ(table[127], 32765);
    EXPECT_EQ(table[128], 32765);
    EXPECT_EQ(*std::max_element(table.begin(), table.end()), 32765);
    EXPECT_EQ(table[255], 1);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), table.rbegin()));
    const auto middle = table.begin() + 128;
    EXPECT_EQ(std::adjacent_find(table.begin(), middle, std::greater_equal<>()), middle)
        << "the first half rises strictly";
}

}  // namespace
