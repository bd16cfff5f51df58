// The whole online loop through the desktop program, against the reference server on
// 127.0.0.1: the autoplay player logs in, the configuration opens the hub, the start request
// opens a run, the run ends with the game-over request, and the player is back in the hub
// for another run. The server's database then holds the settled run. In arena play the player
// goes from the lobby through matches and back, and the server keeps the game's arena score.
// The server checks every result by replaying it (--verify-runs): a settlement whose replay
// did not reach its figures would be refused and the loop would stop.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "NetTestUtil.h"
#include "ProgramRun.h"

#ifndef SKY_BINARY
#error "SKY_BINARY must name the built desktop program"
#endif

// The server of these tests replays each run the game sends it and settles only verified ones.
const std::vector<std::string> kVerifyingServer = {"--clock-rate", "100", "--verifier",
                                                   SKYVERIFY_BINARY, "--verify-runs"};

using namespace nettest;

namespace {

/// Runs the program's online autoplay for `seconds` (with `--arena` when `arena`) and returns
/// its standard output.
std::string runSky(const std::string& serverUrl, const std::string& writable, int& status,
                   const char* seconds = "600", bool arena = false) {
    std::vector<std::string> args = {SKY_BINARY,   "--headless", "--autoplay", "--online",
                                     "--seconds",  seconds,      "--seed",     "4",
                                     "--writable", writable};
    if (arena)
        args.push_back("--arena");
    const testcommon::ProgramOutput o =
        testcommon::runProgram(args, "", {{"SKY_SERVER", serverUrl}, {"SDL_AUDIODRIVER", "dummy"}});
    status = o.status;
    return o.out;
}

/// The server's players list: uid, name, bot, gold, gems, points, score, arena record.
std::vector<std::vector<std::string>> humans(const SkyServer& server) {
    std::string players;
    EXPECT_EQ(server.admin({"players"}, &players), 0);
    std::vector<std::vector<std::string>> out;
    std::istringstream rows(players);
    for (std::string row; std::getline(rows, row);) {
        std::vector<std::string> cols;
        std::istringstream in(row);
        for (std::string col; std::getline(in, col, '\t');)
            cols.push_back(col);
        if (cols.size() >= 8 && cols[2] == "0")
            out.push_back(cols);
    }
    return out;
}

}  // namespace

TEST(OnlineLoop, AutoplayPlaysOnlineFromLoginToTheHubAndTheServerKeepsTheRun) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ten simulated minutes take too long instrumented; the in-process tests "
                    "cover the same requests";
#endif
    // The program plays its ten minutes in some seconds; the server's clock keeps up with it,
    // so the runs' results fit the time they took on it.
    SkyServer server(kVerifyingServer);
    ASSERT_TRUE(server.started());
    const std::string writable = (server.database().parent_path() / "writable").string();
    int status = -1;
    const std::string out = runSky(server.baseUrl(), writable, status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("runs=([0-9]+) deaths=([0-9]+)"))) << out;
    // A second run means the first one ended, was settled and led back to the hub.
    EXPECT_GE(std::stoi(m[1]), 2) << out;
    EXPECT_GE(std::stoi(m[2]), 1) << out;
    // Each run's replay reached the server and its settlement was verified by it: replayed
    // again by the operator's command, each is verified still (the player's fights are the
    // only ones, numbered from 1).
    for (int fight = 1; fight <= std::stoi(m[1]) - 1; ++fight) {
        std::string verdict;
        EXPECT_EQ(server.admin(
                      {"verify", "--fight", std::to_string(fight), "--verifier", SKYVERIFY_BINARY},
                      &verdict),
                  0);
        EXPECT_NE(verdict.find(": verified: "), std::string::npos) << verdict;
    }
    // A new player: the bot followed the first-run guide's marks to the end of their chain.
    EXPECT_NE(out.find(" guide_step=20 "), std::string::npos) << out;

    // The one human has earned gold, and what the bot spent of it between runs went through
    // the server: both keep the same gold and gems.
    const auto players = humans(server);
    ASSERT_EQ(players.size(), 1u);
    ASSERT_TRUE(std::regex_search(
        out, m, std::regex(" gold=([0-9]+) gems=([0-9]+) upgrades=([0-9]+) purchases=([0-9]+)")))
        << out;
    EXPECT_EQ(players[0][3], m[1].str()) << out;
    EXPECT_EQ(players[0][4], m[2].str()) << out;
    EXPECT_GT(std::stoi(m[1]) + std::stoi(m[3]) + std::stoi(m[4]), 0) << out;
}

TEST(OnlineLoop, ArenaAutoplayPlaysMatchesAndTheServerKeepsTheGamesArenaScore) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ten simulated minutes take too long instrumented; the game tests play "
                    "ten matches on the headless director";
#endif
    SkyServer server(kVerifyingServer);
    ASSERT_TRUE(server.started());
    const std::string writable = (server.database().parent_path() / "writable").string();
    int status = -1;
    // A first short visit makes the account; with gold granted the next visit can pay its
    // entries from the start instead of flying endless runs for them first.
    std::string out = runSky(server.baseUrl(), writable, status, "20");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    auto players = humans(server);
    ASSERT_EQ(players.size(), 1u);
    ASSERT_EQ(server.admin({"grant", "--uid", players[0][0], "--gold", "20000"}), 0);

    // Ten minutes of matches: about 30 s of real time, most of it the server's replies one a
    // second.
    out = runSky(server.baseUrl(), writable, status, "600", true);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        out, m, std::regex("matches=([0-9]+) wins=([0-9]+) arena_score=([0-9]+) stages=([0-9]+)")))
        << out;
    EXPECT_GE(std::stoi(m[1]), 1) << out;
    // A second run started means the first match was settled and led back to the lobby.
    std::smatch runs;
    ASSERT_TRUE(std::regex_search(out, runs, std::regex("runs=([0-9]+)"))) << out;
    EXPECT_GE(std::stoi(runs[1]), 2) << out;
    // Between matches the stack holds the hub's and the arena's stages, with at most the
    // open screen's and the item shop's above them; it never grows from match to match.
    EXPECT_LE(std::stoi(m[4]), 4) << out;
    players = humans(server);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0][6], m[3].str()) << out;  // the arena score
}
