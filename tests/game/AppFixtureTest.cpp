// The game fixture's watch on the log: an error line no test expects fails the test, an
// expected one passes only when it really comes.
#include <gtest/gtest-spi.h>

#include "AppFixture.h"

namespace {

// EXPECT_NONFATAL_FAILURE cannot reach the fixture through `this`, so the tests hand it over
// in a global, with the two calls made public.
class LogWatch : public apptest::AppTest {
public:
    using AppTest::clearLog;
    using AppTest::expectErrors;
};
LogWatch* g_fixture = nullptr;

TEST_F(LogWatch, AnErrorLineNoTestExpectsFailsTheTest) {
    g_fixture = this;
    KITE_ERROR("a fault that only logs");
    EXPECT_NONFATAL_FAILURE(g_fixture->clearLog(),
                            "unexpected error in the log: [error] a fault that only logs");
}

TEST_F(LogWatch, AnExpectedErrorPassesAndWarningsNeverFail) {
    auto expected = expectErrors("only logs");
    KITE_ERROR("a fault that only logs");
    KITE_WARN("a warning is no error");
    clearLog();
    KITE_ERROR("the same fault after the log was cleared, still only logs");
}

TEST_F(LogWatch, AnExpectedErrorThatNeverComesFailsTheTest) {
    g_fixture = this;
    KITE_ERROR("another fault");
    EXPECT_NONFATAL_FAILURE(
        {
            auto expected = g_fixture->expectErrors("never logged");
            KITE_LOG("an info line");
        },
        "no error line with \"never logged\" was logged");
    EXPECT_NONFATAL_FAILURE(g_fixture->clearLog(), "[error] another fault");
}

}  // namespace
