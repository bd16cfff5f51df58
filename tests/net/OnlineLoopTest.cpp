// The whole online loop through the desktop program, against the reference server on
// 127.0.0.1: the autoplay player logs in, the configuration opens the hub, the start request
// opens a run, the run ends with the game-over request, and the player is back in the hub
// for another run. The server's database then holds the settled run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

#include "NetTestUtil.h"

#ifndef SKY_BINARY
#error "SKY_BINARY must name the built desktop program"
#endif

using namespace nettest;

namespace {

/// Runs the program with the environment entry and returns its standard output.
std::string runSky(const std::string& serverUrl, const std::string& writable, int& status) {
    int out[2];
    if (pipe(out) != 0)
        return "";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("SKY_SERVER", serverUrl.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(SKY_BINARY, SKY_BINARY, "--headless", "--autoplay", "--online", "--seconds", "600",
              "--seed", "4", "--writable", writable.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    waitpid(pid, &status, 0);
    return text;
}

}  // namespace

TEST(OnlineLoop, AutoplayPlaysOnlineFromLoginToTheHubAndTheServerKeepsTheRun) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ten simulated minutes take too long instrumented; the in-process tests "
                    "cover the same requests";
#endif
    // The program plays its ten minutes in some seconds; the server's clock keeps up with it,
    // so the runs' results fit the time they took on it.
    // The program plays its ten minutes in some seconds; the server's clock keeps up with it,
    // so the runs' results fit the time they took on it.
    SkyServer server({"--clock-rate", "100"});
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

    std::string players;
    ASSERT_EQ(server.admin({"players"}, &players), 0);
    // uid, name, bot, gold, gems, points, score, arena record: the one human has gold now.
    int humans = 0, gold = 0;
    std::istringstream rows(players);
    for (std::string row; std::getline(rows, row);) {
        std::istringstream cols(row);
        std::string uid, name, bot, coins;
        if (std::getline(cols, uid, '\t') && std::getline(cols, name, '\t') &&
            std::getline(cols, bot, '\t') && std::getline(cols, coins, '\t') && bot == "0") {
            ++humans;
            gold = std::atoi(coins.c_str());
        }
    }
    EXPECT_EQ(humans, 1) << players;
    EXPECT_GT(gold, 0) << players;
}
