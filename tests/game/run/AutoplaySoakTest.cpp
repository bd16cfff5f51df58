// Long autoplay, one CTest entry per lucky kind so that they run side by side: ten simulated
// minutes of runs in which no run may stop without ending (a dead craft and no result, or a
// world that stands still with no boss on stage), and the distance must keep growing.
#include "host/autoplay/Autoplay.h"
#include "run/RunFixture.h"

namespace {

class AutoplaySoak : public runtest::RunTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutoplaySoak, EveryRunKeepsMovingAndEnds) {
    runsetup::RunChoice choice;
    choice.lucky = GetParam();
    const autoplay::Summary s = autoplay::run(600, choice, false);
    EXPECT_EQ(s.stuck, 0) << s.line();
    EXPECT_GE(s.runs, 2) << s.line();
    // A run that moves covers well over a thousand points a minute.
    EXPECT_GT(s.distance, 10 * 1000) << s.line();
    EXPECT_EQ(s.frames, 600u * 60) << s.line();
}

INSTANTIATE_TEST_SUITE_P(EveryLuckyKind, AutoplaySoak, ::testing::Range(0, 15));

}  // namespace
