// The real binary as a separate process: it announces its port, keeps every acknowledged change
// across SIGKILL, and stops cleanly on SIGTERM.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "ServerHarness.h"
#include "ServerProcess.h"
#include "Session.h"

namespace skyserver::test {
namespace {

TEST(ServerProcess, KeepsAcknowledgedStateAcrossSigkill) {
    TempDir dir;
    const std::string db = (dir.path() / "sky.db").string();
    // The target stops at utoken= so that the same run can be sent again later with the token of a
    // new login.
    std::string over;
    Json::Value settled;
    {
        ServerProcess server(db);
        // Searching backwards from position 0 can match only at the start, so this checks the
        // beginning of the line and leaves the port open.
        EXPECT_EQ(server.announcement().rfind("skyserver listening on 127.0.0.1:", 0), 0u);
        std::string token =
            server.get("/v1/user/login?channelID=0&mac=keeper")["userInfo"]["utoken"].asString();
        ASSERT_FALSE(token.empty());
        EXPECT_EQ(server.get("/v1/user/login_reward?utoken=" + token)["ret"].asInt(), 21);
        EXPECT_EQ(
            server.get("/v1/user/modify_user_profile?id=Keeper&utoken=" + token)["ret"].asInt(),
            72);
        const int fight =
            server
                .get("/v1/user/game_start?cur_airship=1&cur_pet=1&cur_role=1&utoken=" +
                     token)["userInfo"]["fightID"]
                .asInt();
        over =
            "/v1/user/game_over?fightID=" + std::to_string(fight) +
            "&gold=60&item0_count=0&item1_count=0&item2_count=0&maxRange=500&record=1560&utoken=";
        settled = server.get(over + token);
        ASSERT_EQ(settled["ret"].asInt(), 26);
        // SIGKILL leaves the server no chance to save anything on the way out. What the second
        // server finds must have been stored before the replies were sent.
        const int status = server.signal(SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    ServerProcess again(db);
    const Json::Value login = again.get("/v1/user/login?channelID=0&mac=keeper");
    const Json::Value& u = login["userInfo"];
    EXPECT_EQ(u["isFirstLogin"].asInt(), 0);
    EXPECT_EQ(u["id"].asString(), "Keeper");
    // The 60 is the gold reported by the run, on top of the 500 the player held before it.
    EXPECT_EQ(u["ugold"].asInt(), 500 + 60);
    EXPECT_EQ(u["normal_max_record"].asInt(), 1560);
    EXPECT_EQ(u["tili"].asInt(), 4);
    EXPECT_TRUE(login["login_reward_config"].empty());
    // The settled run is still settled: a resend is answered from the stored reply.
    const Json::Value resend = again.get(over + u["utoken"].asString());
    EXPECT_EQ(resend, settled);
    // Read once more after the resend: had the run been paid a second time, the balance would be
    // 620.
    EXPECT_EQ(
        again.get("/v1/user/get_tili_info?utoken=" + u["utoken"].asString())["userInfo"]["ugold"]
            .asInt(),
        560);
    // Unlike SIGKILL above, SIGTERM must lead to a normal exit with code 0.
    const int status = again.signal(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(AdminCommand, ChangesALiveDatabaseAndTheServerKeepsWritingSafely) {
    TempDir dir;
    const std::string db = (dir.path() / "sky.db").string();
    const std::string finish =
        "&gold=100&item0_count=0&item1_count=0&item2_count=0&maxRange=10&record=10&utoken=";
    Json::Value settled;
    std::string overTarget;
    {
        ServerProcess server(db);
        std::string token =
            server.get("/v1/user/login?channelID=0&mac=op-1")["userInfo"]["utoken"].asString();
        // From here on separate admin processes write to the database while the server has it
        // open.
        const CommandResult list = admin(db, {"players"});
        ASSERT_EQ(list.exitCode, 0);
        const auto row = list.out.find("\tpilot");
        ASSERT_NE(row, std::string::npos);
        // The uid is the text between the start of the line and the tab. In "uid\tname\n7\tpilot"
        // the line break is at 8 and the tab at 10, so one character from 9 is taken: "7". Without
        // an earlier line break rfind gives npos, and npos + 1 wraps to 0, the start of the
        // output.
        const std::string uid =
            list.out.substr(list.out.rfind('\n', row) + 1, row - list.out.rfind('\n', row) - 1);

        EXPECT_EQ(admin(db, {"grant", "--uid", uid, "--gold", "5000", "--prop13", "2"}).exitCode,
                  0);
        EXPECT_EQ(admin(db, {"mail", "--uid", uid, "--title", "Hi", "--ugold", "10"}).exitCode, 0);
        EXPECT_EQ(admin(db, {"mail", "--all", "--title", "News", "--content", "Hello"}).exitCode,
                  0);
        EXPECT_EQ(
            admin(db, {"notice", "--title", "Up", "--content", "Now", "--date", "today"}).exitCode,
            0);
        struct Bad {
            std::vector<std::string> args;
        };
        // These commands must all exit with 2: an unknown command, a player that does not exist,
        // malformed or negative amounts, options that do not fit the command or each other, and
        // text that is too long or holds control characters. The literal before "evil" is split
        // because a hex escape would otherwise swallow the e as a further digit.
        for (const Bad& bad :
             {Bad{{"explode"}}, Bad{{"grant", "--uid", "999999", "--gold", "1"}},
              Bad{{"grant", "--uid", uid, "--gold", "12abc"}},
              Bad{{"grant", "--uid", uid, "--prop99", "1"}},
              Bad{{"notice", "--title", std::string(60, 'x')}},
              Bad{{"mail", "--all", "--uid", uid, "--title", "x"}},
              Bad{{"mail", "--all", "--title", "x", "--ugold", "-5"}},
              Bad{{"grant", "--uid", uid, "--title", "x"}},
              Bad{{"notice", "--title", "x", "--gold", "5"}}, Bad{{"players", "--uid", uid}},
              Bad{{"players", "--all"}}, Bad{{"grant", "--uid", uid, "--prop0", "-1"}},
              Bad{{"grant", "--uid", uid, "--prop8", "-5", "--gold", "1"}},
              Bad{{"notice", "--title", "a\x1b[31mred"}},
              Bad{{"notice", "--title", "ok", "--content",
                   "\xE2\x80\xAE"
                   "evil"}},
              Bad{{"mail", "--all", "--title", "x", "--content", "two\nlines"}},
              Bad{{"mail", "--all", "--title", "tab\there"}}}) {
            EXPECT_EQ(admin(db, bad.args).exitCode, 2) << bad.args[0] << " " << bad.args.back();
        }

        const Json::Value config = server.get("/v1/user/config_info?utoken=" + token);
        // Exactly 5000 shows two things: the 10 gold in the mail has not been added to the
        // balance, and the refused grant of prop8 with --gold 1 did not leave its gold behind. The
        // counts of prop0 and prop8 are likewise untouched by the negative grants.
        EXPECT_EQ(config["userInfo"]["ugold"].asInt(), 5000);
        EXPECT_EQ(config["userItems"]["prop13"].asInt(), 2);
        EXPECT_EQ(config["userItems"]["prop0"].asInt(), 1);
        EXPECT_EQ(config["userItems"]["prop8"].asInt(), 1);
        // Two entries are the mail to this uid and the mail to all players; the refused mails left
        // none. The single notice below is counted the same way.
        EXPECT_EQ(server.get("/v1/user/get_system_info?utoken=" + token)["systemInfo"].size(), 2u);
        EXPECT_EQ(server.get("/v1/user/get_notice?utoken=" + token)["notice"].size(), 1u);
        const int fight =
            server
                .get("/v1/user/game_start?cur_airship=1&cur_pet=1&cur_role=1&utoken=" +
                     token)["userInfo"]["fightID"]
                .asInt();
        overTarget = "/v1/user/game_over?fightID=" + std::to_string(fight) + finish;
        settled = server.get(overTarget + token);
        ASSERT_EQ(settled["ret"].asInt(), 26);
        // The server's own writes after the operator's must survive a kill.
        server.signal(SIGKILL);
    }
    ServerProcess again(db);
    const Json::Value u = again.get("/v1/user/login?channelID=0&mac=op-1")["userInfo"];
    // The granted 5000 plus the run's 100, so both the admin command's write and the server's
    // later one survived the kill.
    EXPECT_EQ(u["ugold"].asInt(), 5100);
    EXPECT_EQ(again.get(overTarget + u["utoken"].asString()), settled);
}

TEST(AdminCommand, MakesADatabaseOnlyWhenAskedTo) {
    TempDir dir;
    const std::string db = (dir.path() / "typo.db").string();
    // A mistyped path must fail without leaving an empty database behind. With --create the file
    // is made, and once it exists the option is no longer needed.
    EXPECT_EQ(admin(db, {"players"}).exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(db));
    EXPECT_EQ(admin(db, {"--create", "players"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(db));
    EXPECT_EQ(admin(db, {"players"}).exitCode, 0);
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, so a missing log makes the searches in
    // it fail.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ServerProcess, StopsWhenItsDatabaseFileIsDeleted) {
    TempDir dir;
    const std::string db = (dir.path() / "sky.db").string();
    const std::string log = (dir.path() / "err.txt").string();
    ServerProcess server(db, {}, log);
    ASSERT_EQ(server.get("/v1/user/login?channelID=0&mac=gone")["ret"].asInt(), 0);
    // Removing the name does not close the file: the server still holds it and could go on writing
    // to data that disappears when it exits.
    std::filesystem::remove(db);
    // Nothing is acknowledged into a file nobody can open again: 503, or no answer at all
    // when the server is already stopping.
    const Json::Value after = server.get("/v1/user/login?channelID=0&mac=gone2");
    // The isObject() check comes first because a lost reply is a JSON string, which has no ret to
    // look up.
    EXPECT_FALSE(after.isObject() && after["ret"].asInt() == 0) << writeJson(after);
    // No signal is sent here. The server has to notice the loss and end by itself with code 1,
    // after writing the reason to its standard error.
    const int status = server.exitWithin(5);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(readFile(log).find("database file was deleted"), std::string::npos) << readFile(log);
}

TEST(ServerProcess, VerboseLogsEveryRequestAlsoTheOnesRefusedEarly) {
    TempDir dir;
    const std::string log = (dir.path() / "err.txt").string();
    ServerProcess server((dir.path() / "sky.db").string(), {"--verbose"}, log);
    httplib::Client c("127.0.0.1", server.port());
    c.set_url_encode(false);
    c.Get("/v1/user/evil%0Aline?x=1");                // unknown endpoint: 404
    c.Post("/v1/user/login", "", "text/plain");       // 405
    c.Get("/v1/user/login?mac=a&mac=b&channelID=0");  // duplicate key: 400
    c.Get("/v1/user/config_info");                    // no token: 401
    c.Get("/v1/user/login?channelID=0&mac=seen");     // 200
    // signal() returns only when the process has ended, so the log is complete before it is read.
    server.signal(SIGTERM);
    const std::string text = readFile(log);
    // A request refused before a player is known is logged with uid=0, and an unknown endpoint
    // appears as a dash instead of the name the client sent.
    for (const char* line :
         {"- uid=0 status=404", "login uid=0 status=405", "login uid=0 status=400",
          "config_info uid=0 status=401", " status=200 ret=0"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // The requested name contains an encoded line break, which could start a false log line if it
    // were written out decoded. No part of the name may reach the log.
    EXPECT_EQ(text.find("evil"), std::string::npos) << text;
}

TEST(ServerProcess, SigtermEndsItWithinSecondsWhileClientsDrip) {
    TempDir dir;
    ServerProcess server((dir.path() / "sky.db").string());
    // Fifty connections stay busy with unfinished requests: 2050 bytes at 100 ms each need far
    // longer than this test runs. The object is declared after the server, so its thread and
    // sockets go first.
    Drippers drippers(server.port(), 50, std::chrono::milliseconds(100));
    // Leaves time for about three bytes per connection, so the signal meets requests already under
    // way.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // send() does not wait, unlike signal(), which would block without limit if the server hung.
    // The limit comes from exitWithin(), whose -1 on timeout does not count as a normal exit, so a
    // server that is too slow fails the check.
    server.send(SIGTERM);
    const int status = server.exitWithin(3);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ServerProcess, RefusesADatabaseItCannotOpen) {
    TempDir dir;
    // Forked by hand because the ServerProcess constructor throws when no announcement comes, and
    // the exit code would be lost.
    const pid_t pid = fork();
    if (pid == 0) {
        // The directory named missing is never created, so the database file cannot be made in it.
        const std::string db = (dir.path() / "missing" / "sky.db").string();
        execl(SKYSERVER_BINARY, SKYSERVER_BINARY, "--db", db.c_str(), "--listen", "127.0.0.1:0",
              static_cast<char*>(nullptr));
        // A failed exec gives 127, which cannot pass for the expected code 1.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(ServerConcurrency, ParallelPlayersSettleEveryRunExactlyOnce) {
    ServerHarness server;
    constexpr int kPlayers = 16;
    constexpr int kRuns = 4;
    std::vector<std::thread> threads;
    // Atomic because all the player threads add to it.
    std::atomic<int> settled{0};
    // The prebuilt HTTP library sets up its function-local statics (parsing patterns) on the
    // first request; do that here, before the threads start, since the race detector cannot
    // see the guard inside an uninstrumented library and would report the threads' first use.
    {
        httplib::Client warm("127.0.0.1", server.port());
        ASSERT_TRUE(warm.Get("/v1/user/login?channelID=0&mac=warm-up"));
    }
    for (int t = 0; t < kPlayers; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has a client and connection of its own, so the requests of different
            // players really overlap at the server.
            httplib::Client c("127.0.0.1", server.port());
            c.set_keep_alive(true);
            c.set_url_encode(false);
            c.set_tcp_nodelay(true);
            const std::string device = "par-" + std::to_string(t);
            for (int run = 0; run < kRuns; ++run) {
                auto login = c.Get(("/v1/user/login?channelID=0&mac=" + device).c_str());
                // A lost reply skips the run without a message, but settled then falls short and
                // the final count fails.
                if (!login)
                    continue;
                const std::string token = readJson(login->body)["userInfo"]["utoken"].asString();
                auto start =
                    c.Get(("/v1/user/game_start?cur_airship=1&cur_pet=1&cur_role=1&utoken=" + token)
                              .c_str());
                if (!start)
                    continue;
                const int fight = readJson(start->body)["userInfo"]["fightID"].asInt();
                const std::string over = "/v1/user/game_over?fightID=" + std::to_string(fight) +
                                         "&gold=10&item0_count=0&item1_count=0&item2_count=0"
                                         "&maxRange=1&record=1&utoken=" +
                                         token;
                // A refused request between the others must undo only itself.
                c.Get(("/v1/user/game_over?fightID=" + std::to_string(fight) +
                       "&gold=-1&item0_count=0&item1_count=0&item2_count=0&maxRange=1&record=1"
                       "&utoken=" +
                       token)
                          .c_str());
                // Both sends carry the same fightID. Only a first send answered with ret 26 is
                // counted, and whether the resend paid again shows in the gold total below.
                for (int send = 0; send < 2; ++send) {  // the second is a resend
                    auto end = c.Get(over.c_str());
                    if (end && send == 0 && readJson(end->body)["ret"].asInt() == 26)
                        ++settled;
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    // 16 players with 4 runs each make 64 settled runs.
    EXPECT_EQ(settled.load(), kPlayers * kRuns);
    // The pattern leaves out the warm-up player. With 10 gold a run the sum must be 640; paying
    // the resends as well would give 1280, and a lost update would give less.
    auto st =
        server.db().prepare("SELECT count(*), sum(gold) FROM players WHERE device_id LIKE 'par-%'");
    st.step();
    EXPECT_EQ(st.integer(0), kPlayers);
    EXPECT_EQ(st.integer(1), kPlayers * kRuns * 10);
}

}  // namespace
}  // namespace skyserver::test
