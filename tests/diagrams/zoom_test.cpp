#include "diagrams/zoom.h"

#include <gtest/gtest.h>

namespace {

TEST(Zoom, StepsAndScrollsKeepTheSpanInsideTheSeries) {
    // In, out, out again on 1000 values: the last step is clamped to 0 .. n - 2.
    Span span{0, 999};
    span = ZoomedIn(span, 1000);
    EXPECT_EQ(span, (Span{250, 748}));
    span = ZoomedOut(span, 1000);
    EXPECT_EQ(span, (Span{1, 997}));
    span = ZoomedOut(span, 1000);
    EXPECT_EQ(span, (Span{0, 998}));

    EXPECT_EQ(Scrolled(500, 100, 1000, 1001), (Span{500, 600}));
    EXPECT_EQ(Scrolled(1000, 100, 1000, 1001), (Span{1000, 999}));  // clamped last
    EXPECT_EQ(Scrolled(0, 2, 1000, 1001), (Span{0, 2}));

    EXPECT_EQ(WholeSeries(1000), (Span{0, 999}));
    EXPECT_EQ(WholeCrossSeries(1000), (Span{0, 998}));
}

// A series of one value: every move leaves it 0 .. 0, never 0 .. -1.
TEST(Zoom, OneValueStaysShown) {
    EXPECT_EQ(ZoomedIn({0, 0}, 1), (Span{0, 0}));
    EXPECT_EQ(ZoomedOut({0, 0}, 1), (Span{0, 0}));
    EXPECT_EQ(Scrolled(700, 2, 1000, 1), (Span{0, 0}));
    EXPECT_EQ(WholeCrossSeries(1), (Span{0, 0}));
    // Two values keep the n - 2 clamp.
    EXPECT_EQ(ZoomedOut({0, 1}, 2), (Span{0, 0}));
}

}  // namespace
