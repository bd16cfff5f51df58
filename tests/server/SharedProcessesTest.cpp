// Real server processes on one store, as behind a load balancer: what one process writes or
// moves (the clock) the other sees at once, racing purchases never overspend, and a process
// killed under load loses nothing it acknowledged. The store is a SQLite file, or a database of
// a throw-away PostgreSQL cluster in the PostgreSQL run.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Database.h"
#include "PgCluster.h"
#include "ServerHarness.h"
#include "ServerProcess.h"
#include "Session.h"

namespace skyserver::test {
namespace {

constexpr const char* kStart = "/v1/user/game_start?cur_airship=1&cur_pet=1&cur_role=1&utoken=";
constexpr const char* kBuyFlare = "/v1/user/buy_items?item_id=10&utoken=";  // 400 gold, prop12
constexpr int64_t kFlarePrice = 400;
constexpr int kBought = 49;
constexpr int kGoldShort = 47;

/// The store of one test: a new PostgreSQL database in the PostgreSQL run, else a file.
class SharedProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        m_db =
            usesPostgres() ? PgCluster::shared().newDatabase() : (m_dir.path() / "sky.db").string();
    }
    const std::string& store() const { return m_db; }
    /// A connection of the test's own, for what no reply shows.
    std::unique_ptr<Database> open() const {
        std::string error;
        auto db = openStore(m_db, &error);
        if (!db)
            throw std::runtime_error(error);
        return db;
    }
    /// Logs `device` in through `server` and grants it `gold`; its token and uid.
    std::pair<std::string, std::string> player(const ServerProcess& server,
                                               const std::string& device, int64_t gold) const {
        const Json::Value u = server.get("/v1/user/login?channelID=0&mac=" + device)["userInfo"];
        const std::string uid = std::to_string(u["uid"].asInt64());
        EXPECT_EQ(admin(m_db, {"grant", "--uid", uid, "--gold", std::to_string(gold)}).exitCode, 0);
        return {u["utoken"].asString(), uid};
    }
    void expectAuditClean() const {
        const CommandResult audit = admin(m_db, {"audit"});
        EXPECT_EQ(audit.exitCode, 0) << audit.out << audit.err;
    }
    int64_t count(const std::string& sql, const std::string& uid) const {
        auto db = open();
        auto st = db->prepare(sql);
        st.bind(1, std::stoll(uid));
        return st.step() ? st.integer(0) : -1;
    }

private:
    TempDir m_dir;
    std::string m_db;
};

/// A keep-alive connection to one server process.
std::unique_ptr<httplib::Client> clientOf(const ServerProcess& server) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    c->set_keep_alive(true);
    c->set_url_encode(false);
    c->set_tcp_nodelay(true);
    c->set_read_timeout(5, 0);
    return c;
}

TEST_F(SharedProcesses, TheClockAdvancedThroughOneIsTheOthersClock) {
    ServerProcess a(store(), {"--admin-loopback"});
    ServerProcess b(store(), {"--admin-loopback"});
    const std::string token =
        a.get("/v1/user/login?channelID=0&mac=clock-p")["userInfo"]["utoken"].asString();
    ASSERT_EQ(a.get(kStart + token)["userInfo"]["tili"].asInt(), 4);
    const int64_t movedTo = a.post("/admin/advance_clock?seconds=600")["now"].asInt64();
    // Ten minutes on, the point taken is back, read through the other process.
    const Json::Value seen = b.get("/v1/user/get_tili_info?utoken=" + token)["userInfo"];
    EXPECT_EQ(seen["tili"].asInt(), 5);
    EXPECT_EQ(seen["remain"].asInt(), 0);
    const int64_t otherNow = b.post("/admin/advance_clock?seconds=0")["now"].asInt64();
    EXPECT_GE(otherNow, movedTo);
    EXPECT_LE(otherNow, movedTo + 2);  // the two reads of the system clock, a moment apart
}

TEST_F(SharedProcesses, RacingPurchasesThroughTwoNeverOverspend) {
    ServerProcess a(store());
    ServerProcess b(store());
    constexpr int kAffordable = 12;
    const auto buyer = player(a, "buyer", kFlarePrice * kAffordable + 250);
    const auto& [token, uid] = buyer;
    constexpr int kThreads = 6;
    constexpr int kTries = 5;  // 30 tries for 12 purchases
    std::atomic<int> bought{0}, refused{0}, other{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto c = clientOf(t % 2 == 0 ? a : b);
            for (int i = 0; i < kTries; ++i) {
                auto res = c->Get((kBuyFlare + buyer.first).c_str());
                const int ret = res && res->status == 200 ? readJson(res->body)["ret"].asInt() : -1;
                (ret == kBought ? bought : ret == kGoldShort ? refused : other)++;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(bought.load(), kAffordable);
    EXPECT_EQ(refused.load(), kThreads * kTries - kAffordable);
    const Json::Value u = b.get("/v1/user/get_tili_info?utoken=" + token)["userInfo"];
    EXPECT_EQ(u["ugold"].asInt(), 250);
    EXPECT_EQ(u["prop12"].asInt(), kAffordable);
    EXPECT_EQ(
        count("SELECT count(*) FROM ledger WHERE uid = ? AND what = 'gold' AND delta = -400", uid),
        kAffordable);
    expectAuditClean();
}

/// What the load of one player did: purchases answered 49, and requests that may have been
/// applied without an answer (the one under way when its process died).
struct Load {
    std::string token, uid;
    int acknowledged = 0;
    int unanswered = 0;
};

/// Buys through `first` until it stops answering, then through `then` when there is one, for
/// at most `tries` requests or one second.
void buyUntilBounded(Load& load, const ServerProcess& first, const ServerProcess* then, int tries) {
    auto c = clientOf(first);
    bool onFirst = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (int i = 0; i < tries && std::chrono::steady_clock::now() < until; ++i) {
        auto res = c->Get((kBuyFlare + load.token).c_str());
        if (res && res->status == 200 && readJson(res->body)["ret"].asInt() == kBought) {
            ++load.acknowledged;
            continue;
        }
        if (res)
            continue;
        ++load.unanswered;
        if (!onFirst || !then)
            return;
        onFirst = false;
        c = clientOf(*then);
    }
}

/// Every acknowledged purchase is in the store, and nothing beyond those and the unanswered.
void expectKept(const ServerProcess& reader, const Load& load, int64_t gold) {
    const Json::Value u = reader.get("/v1/user/get_tili_info?utoken=" + load.token)["userInfo"];
    const int64_t kept = u["prop12"].asInt64();
    EXPECT_GE(kept, load.acknowledged) << "uid " << load.uid;
    EXPECT_LE(kept, load.acknowledged + load.unanswered) << "uid " << load.uid;
    EXPECT_EQ(u["ugold"].asInt64(), gold - kept * kFlarePrice) << "uid " << load.uid;
}

constexpr int kLoaders = 4;
constexpr int kTriesEach = 5000;  // more than a second's worth
constexpr int64_t kGold = kFlarePrice * kTriesEach;

TEST_F(SharedProcesses, AProcessKilledUnderLoadLosesNoAcknowledgedWrite) {
    auto victim = std::make_unique<ServerProcess>(store());
    // On PostgreSQL a second process serves on while the first dies; a SQLite file has one
    // process, started again on the same file after the kill.
    std::unique_ptr<ServerProcess> survivor =
        usesPostgres() ? std::make_unique<ServerProcess>(store()) : nullptr;
    std::vector<Load> loads(kLoaders);
    for (int i = 0; i < kLoaders; ++i) {
        auto [token, uid] = player(*victim, "load-" + std::to_string(i), kGold);
        loads[static_cast<size_t>(i)].token = token;
        loads[static_cast<size_t>(i)].uid = uid;
    }
    std::vector<std::thread> threads;
    for (auto& load : loads) {
        threads.emplace_back([&] { buyUntilBounded(load, *victim, survivor.get(), kTriesEach); });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int status = victim->signal(SIGKILL);
    for (auto& th : threads)
        th.join();
    EXPECT_TRUE(WIFSIGNALED(status));
    int acknowledged = 0;
    for (const Load& load : loads)
        acknowledged += load.acknowledged;
    EXPECT_GT(acknowledged, 0) << "the load never reached the server before the kill";
    if (!survivor)
        survivor = std::make_unique<ServerProcess>(store());
    for (const Load& load : loads)
        expectKept(*survivor, load, kGold);
    expectAuditClean();
}

}  // namespace
}  // namespace skyserver::test
