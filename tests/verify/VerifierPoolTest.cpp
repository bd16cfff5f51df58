// The verifier pool's own workings, with a stand-in verifier (a script that answers as skyverify
// does), so that the race detector's build runs them too: workers that read and write the
// store beside the request threads, children spawned, fed and reaped, and verdicts given after
// the settlement or before it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Ledger.h"
#include "ServerHarness.h"
#include "Verdicts.h"

namespace skyserver::test {
namespace {

namespace fs = std::filesystem;

class VerifierPoolTest : public ::testing::Test {
protected:
    VerifierPoolTest() {
        // The run of fight 1, whatever it is sent: 10 s, score 100, gold 5, distance 900.
        const fs::path script = m_dir.path() / "verifier.sh";
        std::ofstream(script) << "#!/bin/sh\ncat > /dev/null\n"
                                 "echo 'settled fight=1 score=100 gold=5 distance=900 kills=3 "
                                 "steps=600'\n";
        fs::permissions(script, fs::perms::owner_all);
        ServerOptions o;
        o.verifier.program = script.string();
        o.verifier.processes = 2;
        m_server = std::make_unique<ServerHarness>(o);
        m_token = m_server->login("dev-pool");
        m_uid = m_server->uidOf(m_token);
    }
    int64_t play(const std::string& record) {
        const Answer a = m_server->get(
            "game_start",
            {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", m_token}});
        const int64_t fight = a.body["userInfo"]["fightID"].asInt();
        m_server->advance(20);
        httplib::Client client("127.0.0.1", m_server->port());
        const auto up =
            client.Post("/v1/user/replay?fightID=" + std::to_string(fight) + "&utoken=" + m_token,
                        std::string("SKYR and the rest"), "application/octet-stream");
        EXPECT_TRUE(up && up->status == 200);
        const Answer over = m_server->get("game_over", {{"fightID", std::to_string(fight)},
                                                        {"gold", "5"},
                                                        {"item0_count", "0"},
                                                        {"item1_count", "0"},
                                                        {"item2_count", "0"},
                                                        {"maxRange", "900"},
                                                        {"record", record},
                                                        {"utoken", m_token}});
        EXPECT_EQ(over.body["ret"].asInt(), 26);
        return fight;
    }
    /// The fight's verdict once it is given.
    std::string verdictOf(int64_t fight) { return awaitVerdict(m_server->db(), fight); }
    TempDir m_dir;
    std::unique_ptr<ServerHarness> m_server;
    std::string m_token;
    int64_t m_uid = 0;
};

TEST_F(VerifierPoolTest, ARunIsVerifiedAndAnotherFightsReplayIsReversed) {
    EXPECT_EQ(verdictOf(play("100")), "verified");
    EXPECT_EQ(playerValue(m_server->db(), m_uid, "gold"), 5);
    // The stand-in answers for fight 1 whatever it is sent: for fight 2 it is another's run.
    EXPECT_EQ(verdictOf(play("100")), "mismatch");
    EXPECT_EQ(playerValue(m_server->db(), m_uid, "gold"), 5);
    EXPECT_EQ(playerValue(m_server->db(), m_uid, "flagged"), 1);
    EXPECT_TRUE(Ledger::audit(m_server->db()).empty());
}

}  // namespace
}  // namespace skyserver::test
