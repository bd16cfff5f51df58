// Runs recorded by the desktop program and played back by other processes of it: the same
// summary line headless, again, and in a window; every actor and boss, the first-run guide;
// and a file changed in one input, one checksum, one step, a made-up server reply or its build
// is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "ProgramRun.h"
#include "replay/Replay.h"

#ifndef SKY_BINARY
#error "SKY_BINARY must name the built desktop program"
#endif

namespace {

struct Outcome {
    int code = -1;    ///< the exit code
    std::string out;  ///< the last line on stdout
    std::string err;  ///< all of stderr
};

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs the program with the arguments; stderr goes through a file so a chatty run cannot
/// fill a pipe nobody reads.
Outcome runSky(std::vector<std::string> args, const std::filesystem::path& dir) {
    args.insert(args.begin(), SKY_BINARY);
    const std::filesystem::path errFile = dir / "stderr.txt";
    const testcommon::ProgramOutput o = testcommon::runProgram(args, errFile.string());
    return {o.exitCode(), o.lastLine(), readAll(errFile)};
}

/// The value of `key=` in a summary line, or -1.
long field(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + key.size() + 1));
}

class ReplayPlayback : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "whole recorded runs take too long instrumented";
#endif
        m_dir = apptest::makeTempDir("replay");
    }
    void TearDown() override {
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }

    /// Records an autoplay of the run; returns the autoplay's summary line.
    std::string record(const std::string& file, std::vector<std::string> runArgs) {
        std::vector<std::string> args = {"--headless", "--scene", "run", "--autoplay", "--writable",
                                         (m_dir / ("w-" + file)).string(), "--server",
                                         // Nothing listens there: the run stays offline.
                                         "http://127.0.0.1:9/v1/user/", "--record", path(file)};
        args.insert(args.end(), runArgs.begin(), runArgs.end());
        const Outcome o = runSky(args, m_dir);
        EXPECT_EQ(o.code, 0) << o.err;
        return o.out;
    }
    Outcome replay(const std::string& file, bool headless = true) {
        std::vector<std::string> args = {"--replay", path(file)};
        if (headless)
            args.insert(args.begin(), "--headless");
        return runSky(args, m_dir);
    }
    std::string path(const std::string& file) const {
        return (m_dir / file).string();
    }

    replay::File read(const std::string& file) {
        replay::File f;
        std::string error;
        EXPECT_TRUE(replay::load(path(file), f, error)) << error;
        return f;
    }
    void write(const std::string& file, const replay::File& f) {
        std::string error;
        ASSERT_TRUE(replay::save(path(file), f, error)) << error;
    }

    std::filesystem::path m_dir;
};

void expectSameFigures(const std::string& autoplay, const std::string& replayed) {
    for (const char* key : {"runs", "deaths", "distance", "score", "coins", "kills"})
        EXPECT_EQ(field(replayed, key), field(autoplay, key))
            << key << "\nautoplay: " << autoplay << "\nreplay:   " << replayed;
}

TEST_F(ReplayPlayback, AReplayOfAnAutoplayGivesItsFiguresAndTheSameLineAgain) {
    const std::string played = record("r.bin", {"--seed", "7", "--seconds", "40"});
    ASSERT_GT(field(played, "kills"), 0) << played;
    const Outcome first = replay("r.bin");
    ASSERT_EQ(first.code, 0) << first.err;
    expectSameFigures(played, first.out);
    EXPECT_EQ(first.out.find("wall_seconds"), std::string::npos) << first.out;
    const Outcome again = replay("r.bin");
    EXPECT_EQ(again.out, first.out);
}

TEST_F(ReplayPlayback, AWindowPlaysTheSameRunAsHeadless) {
    // The window plays at the game's pace: a short run.
    record("r.bin", {"--seed", "8", "--seconds", "4"});
    const Outcome headless = replay("r.bin");
    ASSERT_EQ(headless.code, 0) << headless.err;
    const Outcome windowed = replay("r.bin", false);
    EXPECT_EQ(windowed.code, 0) << windowed.err;
    EXPECT_EQ(windowed.out, headless.out);
}

TEST_F(ReplayPlayback, RunsEndingInDeathAndTheNextRunReplayInOrder) {
    // Two minutes: the bot dies, looks at the result and flies again, without the guide.
    const std::string played =
        record("r.bin", {"--seed", "11", "--actor", "1", "--seconds", "300"});
    ASSERT_GE(field(played, "runs"), 2) << played;
    ASSERT_EQ(read("r.bin").runs.size(), size_t(field(played, "runs")));
    const Outcome o = replay("r.bin");
    EXPECT_EQ(o.code, 0) << o.err;
    expectSameFigures(played, o.out);
}

struct Flight {
    int actor, boss;
};

class EveryActorAndBoss : public ReplayPlayback, public ::testing::WithParamInterface<Flight> {};

TEST_P(EveryActorAndBoss, ReplaysFaithfully) {
    const Flight f = GetParam();
    // A fresh folder is a first start: the first-run guide is under way in these runs.
    const std::string played =
        record("r.bin", {"--seed", std::to_string(20 + f.boss), "--actor", std::to_string(f.actor),
                         "--boss", std::to_string(f.boss), "--seconds", "45"});
    EXPECT_NE(read("r.bin").runs.at(0).start.guideStep, 0);
    EXPECT_EQ(read("r.bin").runs.at(0).start.forcedBoss, f.boss);
    const Outcome o = replay("r.bin");
    EXPECT_EQ(o.code, 0) << o.err;
    expectSameFigures(played, o.out);
}

INSTANTIATE_TEST_SUITE_P(Flights, EveryActorAndBoss,
                         ::testing::Values(Flight{0, 0}, Flight{1, 1}, Flight{2, 2}, Flight{3, 3},
                                           Flight{0, 4}),
                         [](const auto& info) {
                             return "actor" + std::to_string(info.param.actor) + "boss" +
                                    std::to_string(info.param.boss);
                         });

TEST_F(ReplayPlayback, AChangedFileIsCaughtAtTheStepItWentWrong) {
    record("r.bin", {"--seed", "3", "--seconds", "40"});
    const replay::File good = read("r.bin");
    ASSERT_EQ(good.runs.size(), 1u);
    const replay::Run& run = good.runs[0];
    ASSERT_GT(run.inputs.size(), 40u);
    ASSERT_GT(run.checksums.size(), 20u);

    // One checksum byte: named at that very step.
    replay::File f = good;
    f.runs[0].checksums[10].value ^= 0x100;
    write("checksum.bin", f);
    Outcome o = replay("checksum.bin");
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("another way at step " + std::to_string(run.checksums[10].step) +
                         ": the state checksum differs"),
              std::string::npos)
        << o.err;

    // One tap moved across the screen: caught after it, never before.
    f = good;
    const size_t i = run.inputs.size() / 2;
    for (replay::Input& in : f.runs[0].inputs)
        if (in.step == run.inputs[i].step) {
            in.x = 5;
            in.y = 240;
        }
    write("input.bin", f);
    o = replay("input.bin");
    EXPECT_EQ(o.code, 1);
    const size_t at = o.err.find("another way at step ");
    ASSERT_NE(at, std::string::npos) << o.err;
    EXPECT_GE(std::stol(o.err.substr(at + 20)), long(run.inputs[i].step));

    // One tap a step late.
    f = good;
    for (replay::Input& in : f.runs[0].inputs)
        if (in.step == run.inputs[i].step)
            ++in.step;
    write("step.bin", f);
    o = replay("step.bin");
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("another way at step "), std::string::npos) << o.err;

    // A server reply no request asked for (a made-up item use): named at its step.
    f = good;
    replay::Reply madeUp;
    madeUp.step = run.end.steps / 2;
    madeUp.kind = 15;  // use_items?
    madeUp.transferred = true;
    madeUp.body = R"({"ret":77,"useItemsID":10})";
    f.runs[0].replies.insert(
        std::upper_bound(
            f.runs[0].replies.begin(), f.runs[0].replies.end(), madeUp,
            [](const replay::Reply& a, const replay::Reply& b) { return a.step < b.step; }),
        madeUp);
    write("reply.bin", f);
    o = replay("reply.bin");
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("another way at step " + std::to_string(madeUp.step) +
                         ": a reply to use_items? came with no such request on its way"),
              std::string::npos)
        << o.err;

    // Another build: refused before anything runs.
    f = good;
    f.build = "0.0.0+another";
    write("build.bin", f);
    o = replay("build.bin");
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("a replay of build 0.0.0+another"), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("runs="), std::string::npos) << o.out;
}

TEST_F(ReplayPlayback, ReplayPlaysAlone) {
    const Outcome o = runSky({"--headless", "--replay", path("r.bin"), "--autoplay"}, m_dir);
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("--replay plays alone"), std::string::npos) << o.err;
}

}  // namespace
