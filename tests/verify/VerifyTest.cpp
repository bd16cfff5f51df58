// Results checked by replaying them, against the real server on 127.0.0.1 with real verifier
// processes: a run recorded by the desktop program up to its settlement (the replay an online
// game sends) is uploaded for a fight, the fight is settled with the run's own figures or with
// forged ones, and the database shows the verdict, the player's flag, the ledger's rows and
// the record; with --verify-runs a forged settlement is refused. Uploads that are not replays,
// too large or cut short are refused, and more uploads than verifiers queue and all finish.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Admin.h"
#include "Ledger.h"
#include "ProgramRun.h"
#include "Replays.h"
#include "ServerHarness.h"
#include "Verdicts.h"
#include "VerifierProcess.h"
#include "replay/Replay.h"

namespace skyserver::test {
namespace {

namespace fs = std::filesystem;

// Flies a run with the desktop program, lets the verifier compute its true figures, and then plays
// that run against a server as an honest or a forging client. The shared path is join, startRun,
// advancing the server's clock by the run's length, upload and settle, in either order, and at
// last verdictOf, which waits for the verifier. Checks then read the player, the fight and the
// ledger from the server's database. The Verify fixture holds the one recording its tests share,
// while each test starts a server of its own, so balances and flags never carry over. Every player
// begins with this much gold, against which credits and reversals are measured.
constexpr int kStartingGold = 1000;

// Binary mode keeps the bytes of a replay as they are. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The run the bot flies, up to its settlement, and what the verifier makes of it.
struct Recorded {
    replay::Run run;
    std::string build;
    // The verifier's own result for the run, computed outside any server; honest claims are made
    // from it and forged ones are changed from it.
    Simulation truth;
};

// The bot dies in its first run after three minutes (the first-run guide under way, as in
// every fresh folder). CTest records it once for all the tests (SKY_VERIFY_RECORDED names the
// folder); a test program run alone records it itself.
const std::vector<std::string> kBotRun = {"--seed", "11", "--actor", "1", "--seconds", "200"};

/// Records one bot run up to its death with the desktop program; empty on failure.
std::optional<Recorded> record(const fs::path& dir, std::vector<std::string> flags) {
    fs::path settled = dir / "settled";
    const char* recorded = std::getenv("SKY_VERIFY_RECORDED");
    // Loaded only to learn whether the recording can be used; the file is read again below on the
    // path both cases share.
    replay::File cached;
    std::string stale;
    // Only a recording of this very build: another one is refused.
    if (flags == kBotRun && recorded &&
        replay::load((fs::path(recorded) / "settled-1.bin").string(), cached, stale)) {
        // From here on the ready folder takes the place of the test's own, and no program is run.
        settled = recorded;
    } else {
        std::vector<std::string> args = {SKY_BINARY,
                                         "--headless",
                                         "--scene",
                                         "run",
                                         "--autoplay",
                                         "--writable",
                                         (dir / "w").string(),
                                         "--server",
                                         "http://127.0.0.1:9/v1/user/",
                                         "--record-settled",
                                         settled.string()};
        args.insert(args.end(), flags.begin(), flags.end());
        // The program's exit code is not looked at: whether a settled run was written is judged by
        // loading the file below.
        testcommon::runProgram(args, (dir / "sky-stderr.txt").string());
    }
    replay::File file;
    std::string error;
    if (!replay::load((settled / "settled-1.bin").string(), file, error))
        return std::nullopt;
    // The fields go in as run, build and an empty truth, which the next statement fills by running
    // the verifier on the same file with at most 30 seconds to answer.
    Recorded r{file.runs.at(0), file.build, {}};
    r.truth =
        simulate(SKYVERIFY_BINARY, readFile(settled / "settled-1.bin"), std::chrono::seconds(30));
    return r;
}

/// The upload's bytes: the run as recorded for `fight`, of `build`.
std::string bytesOf(const Recorded& r, int64_t fight, std::string build = {}) {
    // Built afresh for each upload, because a replay names its fight and the fight's id is known
    // only once the server has opened it. Everything else in the run stays as recorded, and an
    // empty build means the recorded one.
    replay::File f;
    f.build = build.empty() ? r.build : build;
    f.runs.push_back(r.run);
    f.runs[0].start.fightId = static_cast<int>(fight);
    return replay::encode(f);
}

/// The seconds of game clock the run takes, with a margin for whole-second readings.
int64_t secondsOf(const Recorded& r) {
    // The simulation takes 60 steps a second: a run of 10800 steps gives 180, and with the margin
    // 182 seconds. The division drops a part of a second, which the margin also covers.
    return r.run.end.steps / 60 + 2;
}

class Verify : public ::testing::Test {
protected:
    // Runs once per test suite, not per test, since the recording is costly. Forged and
    // EveryActorAndBoss inherit it and are suites of their own, so in one process each of them
    // sets up the shared run again after the previous suite has dropped it.
    static void SetUpTestSuite() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return;  // the whole recorded run takes too long instrumented
#endif
        s_dir = new TempDir();
        // A pointer to an optional tells two failures apart from success: null means the setup did
        // not run, an empty optional that the recording failed. SetUp tests both.
        s_run = new std::optional<Recorded>(record(s_dir->path(), kBotRun));
    }
    // Nulling the pointers keeps a later suite from seeing freed objects. Deleting null does
    // nothing, so this also holds where the setup returned early.
    static void TearDownTestSuite() {
        delete s_run;
        delete s_dir;
        s_run = nullptr;
        s_dir = nullptr;
    }
    // A skip or a failed assertion here keeps the test body from running, so tests may use run()
    // without checking it. The outcome is checked too, because figures of a run that did not
    // settle would make every later comparison meaningless.
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "whole recorded runs take too long instrumented";
#endif
        ASSERT_TRUE(s_run && *s_run) << "the bot's run was not recorded";
        ASSERT_EQ((*s_run)->truth.outcome, Simulation::Outcome::Settled) << (*s_run)->truth.detail;
    }
    // Valid only after SetUp has passed; both dereferences rely on its check.
    const Recorded& run() const {
        return **s_run;
    }

    // An empty program selects the real verifier here, so a test that wants no verifier at all has
    // to clear the field afterwards. The seed is fixed, which gives every server the same starting
    // point.
    static ServerOptions options(bool verifyRuns, int processes = 2, std::string program = {}) {
        ServerOptions o;
        o.seed = 5;
        o.verifier.program = program.empty() ? SKYVERIFY_BINARY : program;
        o.verifier.processes = processes;
        o.verify.verifyRuns = verifyRuns;
        return o;
    }

    struct Player {
        std::string token;
        int64_t uid = 0;
    };
    static Player join(ServerHarness& h, const std::string& device) {
        Player p;
        p.token = h.login(device);
        p.uid = h.uidOf(p.token);
        // Through the ledger, so that its audit holds.
        Admin::Grant g;
        g.gold = kStartingGold;
        // grant returns its error as text, so an empty string means the gold was given.
        EXPECT_EQ(Admin(h.db()).grant(p.uid, g, ServerHarness::kStartTime, "test"), "");
        return p;
    }
    static int64_t startRun(ServerHarness& h, const Player& p) {
        const Answer a =
            h.get("game_start",
                  {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", p.token}});
        return a.body["userInfo"]["fightID"].asInt();
    }
    static Answer upload(ServerHarness& h, const Player& p, int64_t fight,
                         const std::string& body) {
        // The token's player and the fight are passed separately, so a test can pair one player's
        // token with another's fight.
        return post(h, "/v1/user/replay?fightID=" + std::to_string(fight) + "&utoken=" + p.token,
                    body);
    }
    /// A POST of bytes, as the game sends its replays.
    static Answer post(ServerHarness& h, const std::string& target, const std::string& body) {
        httplib::Client client("127.0.0.1", h.port());
        const httplib::Result res = client.Post(target, body, "application/octet-stream");
        Answer a;
        // Without a reply the answer stays as constructed, and the caller's check of status or
        // body fails rather than this helper.
        if (!res)
            return a;
        a.status = res->status;
        a.raw = res->body;
        a.body = readJson(res->body);
        return a;
    }
    // Sends the claim as it is given, true or forged. The item counts are always zero, so only
    // score, gold and distance can differ from the replay.
    static Answer settle(ServerHarness& h, const Player& p, int64_t fight, const Claim& c) {
        return h.get("game_over", {{"fightID", std::to_string(fight)},
                                   {"gold", std::to_string(c.gold)},
                                   {"item0_count", "0"},
                                   {"item1_count", "0"},
                                   {"item2_count", "0"},
                                   {"maxRange", std::to_string(c.distance)},
                                   {"record", std::to_string(c.record)},
                                   {"utoken", p.token}});
    }
    Claim honest() const {
        // The order is record, gold, distance, the same in which the forgeries build their claims.
        return {run().truth.score, run().truth.gold, run().truth.distance};
    }
    /// The fight's verdict once it is given (empty if it never is within the bound).
    /// The fight's verdict once it is given.
    static std::string verdictOf(ServerHarness& h, int64_t fight) {
        return awaitVerdict(h.db(), fight);
    }
    static int64_t fightValue(ServerHarness& h, int64_t fight, const std::string& column) {
        // A column name cannot be bound as a parameter, so it is joined into the SQL; callers pass
        // literals. The result is -1 when there is no such fight, which no check here takes for a
        // state.
        auto st = h.db().prepare("SELECT " + column + " FROM fights WHERE id = ?");
        st.bind(1, fight);
        return st.step() ? st.integer(0) : -1;
    }
    static int ledgerRows(ServerHarness& h, int64_t uid, const std::string& reason) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise. The reason must match in full, so a
        // row for fight 12 is not counted for fight 1.
        for (const Ledger::Row& r : Ledger::of(h.db(), uid))
            n += r.reason == reason;
        return n;
    }

    // Static because the suite's setup runs without a fixture object and each test gets a new one.
    static TempDir* s_dir;
    static std::optional<Recorded>* s_run;
};

TempDir* Verify::s_dir = nullptr;
std::optional<Recorded>* Verify::s_run = nullptr;

TEST_F(Verify, AnHonestRunIsVerifiedWhicheverOfReplayAndSettlementComesFirst) {
    ServerHarness h(options(false));
    // A new player for each order keeps the second pass from inheriting the gold and the record of
    // the first.
    for (const bool replayFirst : {true, false}) {
        SCOPED_TRACE(replayFirst ? "replay first" : "settlement first");
        const Player p = join(h, replayFirst ? "dev-first" : "dev-second");
        const int64_t fight = startRun(h, p);
        h.advance(secondsOf(run()));
        if (replayFirst) {
            EXPECT_EQ(upload(h, p, fight, bytesOf(run(), fight)).body["ret"].asInt(), 0);
        }
        const Answer a = settle(h, p, fight, honest());
        EXPECT_EQ(a.body["ret"].asInt(), 26);
        if (!replayFirst) {
            // Waiting for this verdict proves that the settlement was finished with no replay at
            // hand before the upload is sent.
            EXPECT_EQ(verdictOf(h, fight), "unverified");
            EXPECT_EQ(upload(h, p, fight, bytesOf(run(), fight)).body["ret"].asInt(), 0);
        }
        // awaitVerdict returns anything but "pending", so in the second order the upload must have
        // replaced "unverified" by the time it is answered, or this would read the old verdict.
        EXPECT_EQ(verdictOf(h, fight), "verified");
        EXPECT_EQ(playerValue(h.db(), p.uid, "gold"), kStartingGold + run().truth.gold);
        EXPECT_EQ(playerValue(h.db(), p.uid, "normal_max_record"), run().truth.score);
        EXPECT_EQ(playerValue(h.db(), p.uid, "flagged"), 0);
    }
}

// One way of cheating and the verdict it must earn. Either the claim is changed and the replay is
// true, or the claim is honest and the replay does not belong to the fight or the build.
struct Forgery {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* verdict;
    // A plain function pointer: the lambdas in the table capture nothing and so convert to it.
    Claim (*claim)(Claim);
    int64_t fightOffset;  // the replay names another fight
    bool otherBuild;
};

// For a true run of score 100, gold 5 and distance 900, the first three claim a score of 101, gold
// of 10 and a distance of 910. Doubling is a forgery only because the bot's run picks up gold;
// with none, the claim would still be true. The offset of 1000 makes the replay for fight 1 name
// fight 1001.
const Forgery kForgeries[] = {
    {"ScoreRaisedByOne", "mismatch",
     [](Claim c) {
         return Claim{c.record + 1, c.gold, c.distance};
     },
     0, false},
    {"GoldDoubled", "mismatch",
     [](Claim c) {
         return Claim{c.record, c.gold * 2, c.distance};
     },
     0, false},
    {"DistanceChanged", "mismatch",
     [](Claim c) {
         return Claim{c.record, c.gold, c.distance + 10};
     },
     0, false},
    {"ReplayOfAnotherFight", "mismatch", [](Claim c) { return c; }, 1000, false},
    {"ReplayOfAnotherBuild", "desync", [](Claim c) { return c; }, 0, true},
};

// Runs each of its tests once per row of the table, on a server and a player of its own.
class Forged : public Verify, public ::testing::WithParamInterface<Forgery> {
protected:
    /// Flies the run for a new fight and uploads the forgery's replay of it; the fight.
    int64_t forge(ServerHarness& h, const Player& p, const Forgery& f) {
        const int64_t fight = startRun(h, p);
        h.advance(secondsOf(run()));
        const std::string body =
            bytesOf(run(), fight + f.fightOffset, f.otherBuild ? "0.0.0+0000000000000000" : "");
        // The upload is accepted even for a forgery: what is wrong with it comes out only when the
        // verifier has replayed it.
        EXPECT_EQ(upload(h, p, fight, body).body["ret"].asInt(), 0);
        return fight;
    }
};

// Without verifyRuns the settlement credits the claim at once, so a bad verdict has to undo it:
// gold returns to the starting sum, the records to zero, and the player is flagged.
TEST_P(Forged, IsReversedAfterItsSettlementCreditedIt) {
    const Forgery& f = GetParam();
    ServerHarness h(options(false));
    const Player p = join(h, "dev-forger");
    const int64_t fight = forge(h, p, f);
    // The settlement answers as it always has; the verdict comes after it.
    EXPECT_EQ(settle(h, p, fight, f.claim(honest())).body["ret"].asInt(), 26);
    EXPECT_EQ(verdictOf(h, fight), f.verdict);
    EXPECT_EQ(playerValue(h.db(), p.uid, "gold"), kStartingGold);
    EXPECT_EQ(playerValue(h.db(), p.uid, "normal_max_record"), 0);
    EXPECT_EQ(playerValue(h.db(), p.uid, "max_range"), 0);
    EXPECT_EQ(playerValue(h.db(), p.uid, "flagged"), 1);
    // The reversal is a ledger row of its own and names the fight, so the history shows both the
    // credit and its return.
    const std::string reason = "verify: reversed fightID=" + std::to_string(fight);
    EXPECT_EQ(ledgerRows(h, p.uid, reason), 1);  // the gold the settlement credited
    // An empty audit means the balances still agree with the ledger's rows, which a correction
    // made past the ledger would break.
    EXPECT_TRUE(Ledger::audit(h.db()).empty());
}

// With verifyRuns the settlement itself waits for the verdict, so nothing is ever credited and
// there is nothing to reverse.
TEST_P(Forged, IsRefusedWithVerifyRuns) {
    const Forgery& f = GetParam();
    ServerHarness h(options(true));
    const Player p = join(h, "dev-forger");
    const int64_t fight = forge(h, p, f);
    const Answer a = settle(h, p, fight, f.claim(honest()));
    EXPECT_EQ(a.body["ret"].asInt(), kNotVerified);
    // The refusal still carries the player's gold, and it must be the untouched sum.
    EXPECT_EQ(a.body["userInfo"]["ugold"].asInt(), kStartingGold);
    EXPECT_EQ(fightValue(h, fight, "state"), 0);  // still open: nothing was settled
    // The fight keeps its verdict and the player is flagged although the settlement was refused.
    EXPECT_EQ(verdictOf(h, fight), f.verdict);
    EXPECT_EQ(playerValue(h.db(), p.uid, "gold"), kStartingGold);
    EXPECT_EQ(playerValue(h.db(), p.uid, "flagged"), 1);
    // No row of the settlement may exist, not even one balanced by a later reversal; the gold
    // alone would not tell the two apart.
    EXPECT_EQ(ledgerRows(h, p.uid, "game_over fightID=" + std::to_string(fight)), 0);
}

// Five forgeries and two tests make ten cases, each named after its forgery, as in
// IsRefusedWithVerifyRuns/GoldDoubled.
INSTANTIATE_TEST_SUITE_P(Settlements, Forged, ::testing::ValuesIn(kForgeries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Verify, WithVerifyRunsTheHonestRunIsAcceptedAndNoReplayIsRefused) {
    ServerHarness h(options(true));
    const Player p = join(h, "dev-strict");
    int64_t fight = startRun(h, p);
    h.advance(secondsOf(run()));
    // The replay goes first, because under verifyRuns a settlement that finds none is refused, as
    // the second half shows.
    EXPECT_EQ(upload(h, p, fight, bytesOf(run(), fight)).body["ret"].asInt(), 0);
    EXPECT_EQ(settle(h, p, fight, honest()).body["ret"].asInt(), 26);
    EXPECT_EQ(verdictOf(h, fight), "verified");
    EXPECT_EQ(playerValue(h.db(), p.uid, "gold"), kStartingGold + run().truth.gold);

    // A client that sends no replay: refused after a short wait, and not flagged for it.
    fight = startRun(h, p);
    h.advance(secondsOf(run()));
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(settle(h, p, fight, honest()).body["ret"].asInt(), kNotVerified);
    // With no replay to judge, the answer must come before the full wait for a verdict has passed.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, GameServer::kVerdictWait);
    EXPECT_EQ(playerValue(h.db(), p.uid, "flagged"), 0);
    // The fight stays open, as after any refused settlement here.
    EXPECT_EQ(fightValue(h, fight, "state"), 0);
}

TEST_F(Verify, AReplayLongerThanItsFightStoodOpenDoesNotCount) {
    ServerHarness h(options(false));
    const Player p = join(h, "dev-early");
    const int64_t fight = startRun(h, p);
    // Less than the run's three minutes on the server's clock, yet within what the figures
    // alone allow: only the replay's length gives it away.
    h.advance(secondsOf(run()) / 2);
    EXPECT_EQ(upload(h, p, fight, bytesOf(run(), fight)).body["ret"].asInt(), 0);
    // The figures pass the settlement's own checks, so the gold is credited first and taken back
    // once the verdict is in.
    EXPECT_EQ(settle(h, p, fight, honest()).body["ret"].asInt(), 26);
    EXPECT_EQ(verdictOf(h, fight), "desync");
    // For a run of 182 seconds the fight stood open for 91. Back at the starting sum, the credited
    // gold has been reversed.
    EXPECT_EQ(playerValue(h.db(), p.uid, "gold"), kStartingGold);
}

TEST_F(Verify, AServerWithoutAVerifierKeepsReplaysAndLeavesResultsUnverified) {
    ServerOptions o = options(false);
    // Cleared after options() has filled it, because passing an empty program there would choose
    // the real verifier.
    o.verifier.program.clear();
    ServerHarness h(o);
    const Player p = join(h, "dev-unchecked");
    const int64_t fight = startRun(h, p);
    h.advance(secondsOf(run()));
    EXPECT_EQ(upload(h, p, fight, bytesOf(run(), fight)).body["ret"].asInt(), 0);
    EXPECT_EQ(settle(h, p, fight, honest()).body["ret"].asInt(), 26);
    // Here "unverified" is final although a replay was stored, and the credited gold stays.
    EXPECT_EQ(verdictOf(h, fight), "unverified");
    EXPECT_EQ(playerValue(h.db(), p.uid, "gold"), kStartingGold + run().truth.gold);
}

TEST_F(Verify, AForgedArenaResultIsTakenBackAndLeavesTheRanking) {
    ServerHarness h(options(false));
    const Player p = join(h, "dev-arena");
    const Answer begun =
        h.get("jjc_pk_begin",
              {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", p.token}});
    const int64_t fight = begun.body["userInfo"]["fightID"].asInt();
    // The rival drawn at the beginning has to be named again when the fight ends.
    const int rival = begun.body["pickUpUserInfo"]["uid"].asInt();
    h.advance(secondsOf(run()));
    EXPECT_EQ(upload(h, p, fight, bytesOf(run(), fight)).body["ret"].asInt(), 0);
    // Only the score is forged, and by a single point, so the verdict rests on an exact
    // comparison.
    const Claim forged{honest().record + 1, honest().gold, honest().distance};
    const Answer a = h.get("jjc_pk_end", {{"entryTypeID", "1"},
                                          {"fightID", std::to_string(fight)},
                                          {"gold", std::to_string(forged.gold)},
                                          {"item0_count", "0"},
                                          {"item1_count", "0"},
                                          {"item2_count", "0"},
                                          {"maxRange", std::to_string(forged.distance)},
                                          {"pk_player_uid", std::to_string(rival)},
                                          {"record", std::to_string(forged.record)},
                                          {"utoken", p.token}});
    // The arena's settlement credits the result like an ordinary one, so the checks below show a
    // reversal and not a refusal.
    ASSERT_EQ(a.body["ret"].asInt(), 17);
    EXPECT_EQ(verdictOf(h, fight), "mismatch");
    EXPECT_EQ(playerValue(h.db(), p.uid, "jjc_max_record"), 0);
    EXPECT_EQ(playerValue(h.db(), p.uid, "jjc_total"), 0);
    // Whether the fight counted as won, lost or drawn depends on the rival's score, so the sum is
    // checked: whichever counter went up must be down again.
    EXPECT_EQ(playerValue(h.db(), p.uid, "pk_win") + playerValue(h.db(), p.uid, "pk_lost") +
                  playerValue(h.db(), p.uid, "pk_draw"),
              0);
    EXPECT_EQ(playerValue(h.db(), p.uid, "flagged"), 1);
    EXPECT_TRUE(Ledger::audit(h.db()).empty());
    // The ranking is asked for over HTTP, as a game would, so a list that still held the player
    // would be noticed even with the stored record reset.
    const Answer ranking = h.get("jjc", {{"utoken", p.token}});
    for (const Json::Value& e : ranking.body["worldRankMap"])
        EXPECT_NE(e["uid"].asInt64(), p.uid);
}

TEST_F(Verify, WithVerifiedOnlyRankingsAnArenaRecordCountsOnceVerified) {
    ServerOptions o = options(false);
    // The settlement is still accepted under this option; only the arena record waits for the
    // verdict.
    o.verify.rankVerifiedOnly = true;
    ServerHarness h(o);
    const Player p = join(h, "dev-ranked");
    const Answer begun =
        h.get("jjc_pk_begin",
              {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", p.token}});
    const int64_t fight = begun.body["userInfo"]["fightID"].asInt();
    h.advance(secondsOf(run()));
    // Settled before any replay is sent, so that the time between settlement and verdict can be
    // observed.
    const Answer a =
        h.get("jjc_pk_end",
              {{"entryTypeID", "1"},
               {"fightID", std::to_string(fight)},
               {"gold", std::to_string(honest().gold)},
               {"item0_count", "0"},
               {"item1_count", "0"},
               {"item2_count", "0"},
               {"maxRange", std::to_string(honest().distance)},
               {"pk_player_uid", std::to_string(begun.body["pickUpUserInfo"]["uid"].asInt())},
               {"record", std::to_string(honest().record)},
               {"utoken", p.token}});
    ASSERT_EQ(a.body["ret"].asInt(), 17);
    EXPECT_EQ(playerValue(h.db(), p.uid, "jjc_max_record"), 0);  // not before its verdict
    EXPECT_EQ(upload(h, p, fight, bytesOf(run(), fight)).body["ret"].asInt(), 0);
    EXPECT_EQ(verdictOf(h, fight), "verified");
    // Read straight after the verdict appears, so the record has to be in the store no later than
    // the verdict itself.
    EXPECT_EQ(playerValue(h.db(), p.uid, "jjc_max_record"), honest().record);
}

TEST_F(Verify, UploadsThatAreNoReplaysOrNotTheirsAreRefused) {
    ServerHarness h(options(false));
    const Player p = join(h, "dev-upload");
    const Player other = join(h, "dev-other");
    const int64_t fight = startRun(h, p);
    const std::string good = bytesOf(run(), fight);
    // Written out by hand, so that single parts such as the method, the token or the body can be
    // wrong while the rest stays right.
    const std::string target =
        "/v1/user/replay?fightID=" + std::to_string(fight) + "&utoken=" + p.token;
    // One byte over the limit is the smallest body that must be refused for its size.
    EXPECT_EQ(post(h, target, std::string(Replays::kMaxBytes + 1, 'S')).status, 413);
    EXPECT_EQ(post(h, target, "").status, 400);
    EXPECT_EQ(post(h, target, "not a replay at all").status, 400);
    EXPECT_EQ(h.raw("GET", target).status, 405);
    EXPECT_EQ(post(h, "/v1/user/replay?fightID=" + std::to_string(fight), good).status, 401);
    // Token and replay are both valid here, only they belong to different players; the refusal is
    // a code in the body and not an HTTP status.
    EXPECT_EQ(upload(h, other, fight, good).body["ret"].asInt(), 1);  // not their fight
    EXPECT_EQ(upload(h, p, fight + 1, good).body["ret"].asInt(), 1);  // no such fight
    // Every other endpoint still takes no body.
    EXPECT_EQ(post(h, "/v1/user/game_over?utoken=" + p.token, good).status, 405);

    // A body cut short: the connection ends before its declared length; nothing is stored.
    const int fd = connectTo(h.port());
    ASSERT_GE(fd, 0);
    const std::string head = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                             std::to_string(good.size()) + "\r\n\r\n";
    const std::string half = head + good.substr(0, good.size() / 2);
    // MSG_NOSIGNAL turns a connection closed early into an error here, instead of a signal that
    // would end the test program.
    ASSERT_EQ(::send(fd, half.data(), half.size(), MSG_NOSIGNAL), ssize_t(half.size()));
    ::shutdown(fd, SHUT_WR);
    char buffer[256];
    // Reads until the server closes its side, so the broken upload is dealt with before the next
    // one is sent.
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);

    // A replay damaged inside gets its verdict from the verifier, which refuses it.
    std::string damaged = good;
    damaged.resize(damaged.size() - 3);
    // Accepting this also proves that the half body was not stored: a fight takes one replay, and
    // a second would be answered with 2, as on the next line.
    EXPECT_EQ(upload(h, p, fight, damaged).body["ret"].asInt(), 0);
    EXPECT_EQ(upload(h, p, fight, good).body["ret"].asInt(), 2);  // one replay per fight
    h.advance(secondsOf(run()));
    EXPECT_EQ(settle(h, p, fight, honest()).body["ret"].asInt(), 26);
    // Only the last three bytes are gone, too little for the upload's own check to notice, so the
    // refusal shows up as a verdict.
    EXPECT_EQ(verdictOf(h, fight), "desync");
}

TEST_F(Verify, MoreUploadsThanVerifiersQueueAndEveryOneIsJudged) {
    // One verifier at a time, through a program that notes when each one starts and ends.
    TempDir dir;
    const fs::path log = dir.path() / "runs.txt";
    const fs::path wrapper = dir.path() / "verifier.sh";
    {
        std::ofstream w(wrapper);
        // The verifier's exit code is saved before the second echo, which would overwrite it, and
        // handed on, so the pool sees the script as the verifier itself. "$@" passes the arguments
        // unchanged, and the input reaches the verifier because the script does not read it.
        w << "#!/bin/sh\necho + >> '" << log.string() << "'\n'" << SKYVERIFY_BINARY
          << "' \"$@\"\nrc=$?\necho - >> '" << log.string() << "'\nexit $rc\n";
    }
    fs::permissions(wrapper, fs::perms::owner_all);
    ServerHarness h(options(false, 1, wrapper.string()));
    // Makes sure the limit is in force, since the order in the log proves nothing with more
    // verifiers.
    ASSERT_EQ(h.game().verifiers()->processes(), 1);
    constexpr int kPlayers = 4;
    std::vector<std::pair<Player, int64_t>> fights;
    for (int i = 0; i < kPlayers; ++i) {
        const Player p = join(h, "dev-queue-" + std::to_string(i));
        fights.emplace_back(p, startRun(h, p));
    }
    // One step of the clock serves all four fights, because they are all open already.
    h.advance(secondsOf(run()));
    // No verdict is awaited inside this loop, so replays can arrive faster than the single
    // verifier works them off.
    for (const auto& [p, fight] : fights) {
        EXPECT_EQ(upload(h, p, fight, bytesOf(run(), fight)).body["ret"].asInt(), 0);
        EXPECT_EQ(settle(h, p, fight, honest()).body["ret"].asInt(), 26);
    }
    for (const auto& [p, fight] : fights)
        EXPECT_EQ(verdictOf(h, fight), "verified");
    // Four strictly alternating pairs mean that each verifier ended before the next began; two at
    // once would have put two plus signs in a row.
    EXPECT_EQ(readFile(log), std::string("+\n-\n+\n-\n+\n-\n+\n-\n"));
}

TEST_F(Verify, AVerifierOverItsTimeIsKilledAndTheResultStaysUnverified) {
    TempDir dir;
    const fs::path slow = dir.path() / "slow.sh";
    {
        std::ofstream w(slow);
        // exec replaces the shell by sleep, so killing the process ends the sleep itself and
        // leaves no child behind.
        w << "#!/bin/sh\nexec sleep 30\n";
    }
    fs::permissions(slow, fs::perms::owner_all);
    ServerOptions o = options(false, 1, slow.string());
    // Far below the script's 30 seconds, so the limit is certain to be reached.
    o.verifier.timeLimit = std::chrono::milliseconds(300);
    ServerHarness h(o);
    const Player p = join(h, "dev-slow");
    const int64_t fight = startRun(h, p);
    h.advance(secondsOf(run()));
    EXPECT_EQ(upload(h, p, fight, bytesOf(run(), fight)).body["ret"].asInt(), 0);
    EXPECT_EQ(settle(h, p, fight, honest()).body["ret"].asInt(), 26);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(verdictOf(h, fight), "unverified");
    // The bound lies well under the 30 seconds of sleep, so passing it shows the verifier was
    // stopped and not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // A verifier that gave no answer says nothing about the player: there is no flag, and the
    // credited gold stays.
    EXPECT_EQ(playerValue(h.db(), p.uid, "flagged"), 0);
    EXPECT_EQ(playerValue(h.db(), p.uid, "gold"), kStartingGold + run().truth.gold);
}

TEST_F(Verify, TheOperatorReplaysAStoredRunAndReadsItsVerdict) {
    TempDir dir;
    int64_t honestFight = 0, forgedFight = 0;
    {
        // The database gets a path in the test's own folder, so it outlives the server. The block
        // ends the server before the admin program opens the file.
        ServerHarness h(options(false), dir.path() / "sky.db");
        const Player p = join(h, "dev-admin");
        for (int64_t* fight : {&honestFight, &forgedFight}) {
            *fight = startRun(h, p);
            h.advance(secondsOf(run()));
            upload(h, p, *fight, bytesOf(run(), *fight));
            Claim c = honest();
            // The loop runs over pointers to the two ids, so comparing addresses picks out the
            // second fight, which claims one gold more than its replay earned.
            c.gold += fight == &forgedFight ? 1 : 0;
            settle(h, p, *fight, c);
            // The result is not needed, only the wait: the verdict must be stored before the
            // server goes away.
            verdictOf(h, *fight);
        }
    }
    // Runs the admin command as a separate process, as an operator would, replaying the stored run
    // with the real verifier.
    const auto admin = [&](int64_t fight) {
        return testcommon::runProgram({SKYSERVER_BINARY, "admin", "--db",
                                       (dir.path() / "sky.db").string(), "verify", "--fight",
                                       std::to_string(fight), "--verifier", SKYVERIFY_BINARY});
    };
    testcommon::ProgramOutput o = admin(honestFight);
    EXPECT_EQ(o.exitCode(), 0);
    EXPECT_NE(o.out.find("verified"), std::string::npos) << o.out;
    o = admin(forgedFight);
    // The exit code tells the verdicts apart, 0 for a verified run and 1 for a mismatch, so a
    // script need not read the text.
    EXPECT_EQ(o.exitCode(), 1);
    EXPECT_NE(o.out.find("mismatch"), std::string::npos) << o.out;
    // The verdict stored by the server is printed as well and has to agree with the new replay.
    EXPECT_NE(o.out.find("stored verdict: mismatch"), std::string::npos) << o.out;
}

// One combination of actor and boss to fly; both numbers go to the desktop program as flags.
struct Flight {
    int actor, boss;
};

// Joins the fixture with its parameter. SetUp still asks for the shared bot run, although the test
// records a run of its own.
class EveryActorAndBoss : public Verify, public ::testing::WithParamInterface<Flight> {};

TEST_P(EveryActorAndBoss, AnHonestRunIsVerified) {
    const Flight f = GetParam();
    TempDir dir;
    // These flags differ from kBotRun, so record() never takes the ready recording and always
    // flies. The seed follows the boss, so boss 4 is flown with seed 24, and the longer limit
    // gives the run time to reach its end.
    const auto flown = record(
        dir.path(), {"--seed", std::to_string(20 + f.boss), "--actor", std::to_string(f.actor),
                     "--boss", std::to_string(f.boss), "--seconds", "400"});
    ASSERT_TRUE(flown);
    EXPECT_NE(flown->run.start.guideStep, 0);  // a first start: the guide is under way
    // Confirms that the flags took effect; otherwise five runs could pass while all flying the
    // same boss.
    EXPECT_EQ(flown->run.start.forcedBoss, f.boss);
    EXPECT_EQ(flown->run.start.actor, f.actor);
    ASSERT_EQ(flown->truth.outcome, Simulation::Outcome::Settled) << flown->truth.detail;
    // The strict server is used, so the accepted settlement below already depends on the verdict
    // having come in time.
    ServerHarness h(options(true));
    const Player p = join(h, "dev-flight");
    const int64_t fight = startRun(h, p);
    h.advance(secondsOf(*flown));
    EXPECT_EQ(upload(h, p, fight, bytesOf(*flown, fight)).body["ret"].asInt(), 0);
    // Made from this flight's own truth, because honest() describes the shared bot run.
    const Claim claim{flown->truth.score, flown->truth.gold, flown->truth.distance};
    EXPECT_EQ(settle(h, p, fight, claim).body["ret"].asInt(), 26);
    EXPECT_EQ(verdictOf(h, fight), "verified");
}

// Five flights cover actors 0 to 3 and bosses 0 to 4 without trying all twenty pairs; actor 0
// flies twice to reach the last boss.
INSTANTIATE_TEST_SUITE_P(Flights, EveryActorAndBoss,
                         ::testing::Values(Flight{0, 0}, Flight{1, 1}, Flight{2, 2}, Flight{3, 3},
                                           Flight{0, 4}),
                         [](const auto& info) {
                             // Gives names such as actor0boss4, made only of letters and digits as
                             // test names require.
                             return "actor" + std::to_string(info.param.actor) + "boss" +
                                    std::to_string(info.param.boss);
                         });

}  // namespace
}  // namespace skyserver::test
