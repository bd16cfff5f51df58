// One server process over PostgreSQL serves several requests at once, each on a connection of
// its own, and the player's row lock keeps them as correct as requests of two processes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "PgDatabase.h"
#include "ServerHarness.h"
#include "Session.h"
#include "SqliteDatabase.h"
#include "StorePool.h"

namespace skyserver::test {
namespace {

/// A keep-alive client of its own, as each player's game has.
std::unique_ptr<httplib::Client> clientOf(ServerHarness& server) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    c->set_keep_alive(true);
    c->set_url_encode(false);
    c->set_tcp_nodelay(true);
    return c;
}

/// Sessions of the database waiting for a row lock, seen from a connection of its own.
int64_t lockWaiters(Database& observer) {
    auto st = observer.prepare(
        "SELECT count(*) FROM pg_stat_activity"
        " WHERE datname = current_database() AND wait_event_type = 'Lock'");
    st.step();
    return st.integer(0);
}

TEST(StorePool, AConnectionGivenBackGoesToTheFirstWaiterNotToOneArrivingLater) {
    std::vector<std::unique_ptr<Database>> one;
    one.push_back(SqliteDatabase::openInMemory());
    StorePool pool(std::move(one));
    auto held = std::make_unique<StorePool::Lease>(pool.acquire());
    std::atomic<bool> waiterServed{false};
    std::thread waiter([&] {
        const StorePool::Lease lease = pool.acquire();
        waiterServed = true;
    });
    while (pool.waiting() == 0)
        std::this_thread::yield();
    // Given back and asked for again at once: the request that waited is served first, or
    // under load a busy caller could keep the connection from it for as long as it likes.
    held.reset();
    {
        const StorePool::Lease again = pool.acquire();
        EXPECT_TRUE(waiterServed.load());
    }
    waiter.join();
}

TEST(ServerConcurrency, APlayerWaitingForItsRowHoldsUpNoOtherPlayer) {
    if (!usesPostgres())
        GTEST_SKIP() << "a request waits on a row lock only over PostgreSQL "
                        "(SKYSERVER_TEST_STORE=postgresql)";
    ServerOptions options;
    options.dbConnections = 3;
    ServerHarness server(options);
    const std::string busy = server.login("pool-busy");
    const std::string other = server.login("pool-other");
    const int64_t busyUid = server.uidOf(busy);
    std::string error;
    auto observer = PgDatabase::open(server.dbPath().string(), &error);
    ASSERT_TRUE(observer) << error;

    // The test's own connection holds the busy player's row, as a request through another
    // process would; the busy player's request waits for it on one of the server's connections.
    Database& holder = server.db();
    holder.begin();
    holder.prepare("SELECT uid FROM players WHERE uid = ? FOR UPDATE").bind(1, busyUid).run();
    std::atomic<int> waitingStatus{0};
    std::thread waiting([&] {
        auto c = clientOf(server);
        c->set_read_timeout(std::chrono::seconds(20));
        auto r = c->Get(("/v1/user/get_tili_info?utoken=" + busy).c_str());
        waitingStatus = r ? r->status : -1;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lockWaiters(*observer) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(lockWaiters(*observer), 1);

    // The other player's requests go through the connections still free, several times over.
    for (int i = 0; i < 6; ++i) {
        const Answer a = server.get("get_tili_info", {{"utoken", other}});
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body["ret"].asInt(), 32);
    }
    EXPECT_EQ(waitingStatus.load(), 0) << "the busy player's request did not wait for its row";

    holder.prepare("COMMIT").run();
    waiting.join();
    EXPECT_EQ(waitingStatus.load(), 200);
}

TEST(ServerConcurrency, PurchasesOfOnePlayerRacingThroughEveryConnectionNeverOverspend) {
    ServerOptions options;
    options.dbConnections = 8;
    ServerHarness server(options);
    const std::string token = server.login("pool-buyer");
    const int64_t uid = server.uidOf(token);
    // Item 15 costs 300 gold and may be bought again and again: 1000 gold pays for three.
    setPlayer(server.db(), uid, {{"gold", 1000}});
    constexpr int kThreads = 8;
    constexpr int kTries = 3;
    std::atomic<int> bought{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            auto c = clientOf(server);
            for (int i = 0; i < kTries; ++i) {
                auto r = c->Get(("/v1/user/buy_items?item_id=15&utoken=" + token).c_str());
                if (!r || r->status != 200)
                    continue;
                const int ret = readJson(r->body)["ret"].asInt();
                ++(ret == 49 ? bought : refused);
                EXPECT_TRUE(ret == 49 || ret == 47) << r->body;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(bought.load(), 3);
    EXPECT_EQ(refused.load(), kThreads * kTries - 3);
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), 100);
    auto rows = server.db().prepare(
        "SELECT count(*) FROM ledger WHERE uid = ? AND what = 'gold' AND delta = -300");
    rows.bind(1, uid).step();
    EXPECT_EQ(rows.integer(0), 3);
}

TEST(StorePool, ConnectionsTheDatabaseDroppedAreOpenedAgain) {
    if (!usesPostgres())
        GTEST_SKIP() << "a connection is dropped by a database server only over PostgreSQL "
                        "(SKYSERVER_TEST_STORE=postgresql)";
    ServerOptions options;
    options.dbConnections = 2;
    ServerHarness server(options);
    const std::string token = server.login("pool-dropped");
    server.get("get_tili_info", {{"utoken", token}});  // both connections have served
    // What a restart of the database server does to every session but the test's own.
    server.db().exec(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
        " WHERE datname = current_database() AND pid <> pg_backend_pid()");
    int failed = 0;
    for (int i = 0; i < 6; ++i) {
        const Answer a = server.get("get_tili_info", {{"utoken", token}});
        failed += a.status == 500;
        if (i >= 2) {
            EXPECT_EQ(a.status, 200) << "request " << i;
            EXPECT_EQ(a.body["ret"].asInt(), 32);
        }
    }
    EXPECT_LE(failed, 2);  // at most the first use of each dropped connection
}

TEST(StorePool, AWriteTheDatabaseRefusesFailsItsRequestAndKeepsNothing) {
    if (!usesPostgres())
        GTEST_SKIP() << "writes wait for their answer in a pipeline only over PostgreSQL "
                        "(SKYSERVER_TEST_STORE=postgresql)";
    // A write is sent without waiting for its answer; a trigger makes the database refuse
    // it, and the error must still fail the request, whether the next statement wanting an
    // answer is a read (game_start reads its fight's key) or the COMMIT (buy_items).
    struct Case {
        const char* table;
        const char* when;
        const char* endpoint;
        std::map<std::string, std::string> params;
    };
    const Case cases[] = {
        {"fights",
         "TRUE",
         "game_start",
         {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}}},
        {"ledger", "NEW.what = 'gold'", "buy_items", {{"item_id", "15"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endpoint);
        ServerOptions options;
        options.dbConnections = 1;  // every request after the failure runs on its connection
        ServerHarness server(options);
        const std::string token = server.login("pool-refused");
        const int64_t uid = server.uidOf(token);
        setPlayer(server.db(), uid, {{"gold", 1000}, {"tili", 5}});
        server.db().exec(
            "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS"
            " $$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$");
        server.db().exec((std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + c.table +
                          " FOR EACH ROW WHEN (" + c.when + ") EXECUTE FUNCTION refuse()")
                             .c_str());
        auto params = c.params;
        params["utoken"] = token;
        EXPECT_EQ(server.get(c.endpoint, params).status, 500);
        EXPECT_EQ(playerValue(server.db(), uid, "gold"), 1000);
        EXPECT_EQ(playerValue(server.db(), uid, "tili"), 5);

        // The connection serves the next requests, refused writes gone.
        server.db().exec((std::string("DROP TRIGGER refuse ON ") + c.table).c_str());
        const Answer again = server.get(c.endpoint, params);
        EXPECT_EQ(again.status, 200);
        EXPECT_TRUE(again.body["ret"].asInt() == 30 || again.body["ret"].asInt() == 49)
            << again.raw;
        EXPECT_EQ(server.get("get_tili_info", {{"utoken", token}}).body["ret"].asInt(), 32);
    }
}

}  // namespace
}  // namespace skyserver::test
