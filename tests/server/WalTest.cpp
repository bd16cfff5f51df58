// The write-ahead log under sustained load: checkpoints alone never let it start over while
// commits keep coming, so it grew without end; it must stay near its limit.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "ServerHarness.h"
#include "Session.h"

namespace skyserver::test {
namespace {

// Keeps sixteen players starting and settling fights for three seconds while the main thread
// samples the size of the write-ahead log, then checks the largest size seen against the server's
// limit. The player threads call the game's handle() directly, so no sockets slow the commits
// down. They share only the stop flag and the request counter, both atomic, and each uses its own
// player's token.
TEST(WriteAheadLog, StaysNearItsLimitUnderSustainedLoad) {
    ServerHarness server;
    constexpr int kPlayers = 16;
    std::vector<std::string> tokens;
    for (int i = 0; i < kPlayers; ++i) {
        tokens.push_back(server.login("wal-" + std::to_string(i)));
        setPlayer(server.db(), server.uidOf(tokens.back()), {{"tili", 1'000'000}});
    }
    // SQLite keeps its log beside the database under the same name with "-wal" added.
    const std::filesystem::path wal = server.dbPath().string() + "-wal";
    std::atomic<bool> stop{false};
    std::atomic<int64_t> written{0};
    std::vector<std::thread> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.emplace_back([&, i] {
            const std::string start =
                "/v1/user/game_start?cur_airship=1&cur_pet=1&cur_role=1&utoken=" + tokens[i];
            while (!stop) {
                const HttpReply a = server.game().handle({"GET", start, "127.0.0.1", {}});
                // The settlement has to name the fight just opened, so the id is taken from the
                // start's reply.
                const int fight = readJson(a.body)["userInfo"]["fightID"].asInt();
                server.game().handle({"GET",
                                      "/v1/user/game_over?fightID=" + std::to_string(fight) +
                                          "&gold=10&item0_count=0&item1_count=0&item2_count=0"
                                          "&maxRange=100&record=100&utoken=" +
                                          tokens[i],
                                      "127.0.0.1",
                                      {}});
                written += 2;
            }
        });
    }
    // The peak counts, not the final size: a log that grew and was cut back between samples must
    // still show.
    uintmax_t largest = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        std::error_code ec;
        largest = std::max(largest, std::filesystem::file_size(wal, ec));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop = true;
    for (auto& t : players)
        t.join();
    // Three times the limit leaves room for commits that arrive before the log can start over.
    EXPECT_LT(largest, static_cast<uintmax_t>(3 * SqliteDatabase::kWalLimitBytes))
        << "after " << written.load() << " requests";
}

}  // namespace
}  // namespace skyserver::test
