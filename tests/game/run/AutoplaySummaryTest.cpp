// Whole runs played by the autoplay bot through the desktop program, compared byte for byte
// with summaries recorded before the run's frame was made cheaper: the collision broad phase,
// the cached transforms and the file caches must find the same hits in the same order, so
// every seed, actor, lucky kind and boss scores, collects, kills and dies exactly as before.
// A change that is meant to alter a run's results records the file again with
// scripts/record-summaries and the program built without that change's speed-ups.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "ProgramRun.h"

#ifndef SKY_BINARY
#error "SKY_BINARY must name the built desktop program"
#endif
#ifndef SKY_SUMMARIES
#error "SKY_SUMMARIES must name the recorded autoplay summaries"
#endif

namespace {

struct SummaryCase {
    std::string args;
    std::string summary;
};

void PrintTo(const SummaryCase& c, std::ostream* os) {
    *os << c.args;
}

std::vector<SummaryCase> recordedCases() {
    std::vector<SummaryCase> cases;
    std::ifstream in(SKY_SUMMARIES);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        cases.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return cases;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

/// Plays the case in its own writable folder and returns the program's last output line
/// without the wall-clock time, as the recording script writes it.
std::string playCase(const std::string& args, const std::string& writable, int& status) {
    std::vector<std::string> argv = {SKY_BINARY, "--headless", "--scene", "run", "--autoplay",
                                     "--writable", writable, "--server",
                                     // Nothing listens there: the run stays offline.
                                     "http://127.0.0.1:9/v1/user/"};
    for (std::string& w : splitWords(args))
        argv.push_back(std::move(w));
    const testcommon::ProgramOutput o = testcommon::runProgram(argv);
    status = o.status;
    std::string last = o.lastLine();
    if (const size_t wall = last.find(" wall_seconds="); wall != std::string::npos)
        last.erase(wall);
    return last;
}

class AutoplaySummary : public testing::TestWithParam<SummaryCase> {};

}  // namespace

TEST(AutoplaySummaries, TheRecordedFileHoldsSeveralCases) {
    EXPECT_GE(recordedCases().size(), 8u) << SKY_SUMMARIES;
}

TEST_P(AutoplaySummary, MatchesTheRecordedSummaryByteForByte) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "minutes of simulated play take too long instrumented";
#endif
    const std::filesystem::path writable = apptest::makeTempDir("summary");
    int status = -1;
    const std::string got = playCase(GetParam().args, writable.string(), status);
    std::filesystem::remove_all(writable);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << got;
    EXPECT_EQ(got, GetParam().summary) << "sky " << GetParam().args;
}

INSTANTIATE_TEST_SUITE_P(Recorded, AutoplaySummary, testing::ValuesIn(recordedCases()),
                         [](const testing::TestParamInfo<SummaryCase>& info) {
                             return "case" + std::to_string(info.index);
                         });
