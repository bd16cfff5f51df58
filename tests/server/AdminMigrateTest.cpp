// `skyserver admin migrate`: a SQLite file filled by a played session, copied into PostgreSQL,
// answers every request as the file does, with the same ledger; the file itself is untouched,
// and a target that holds anything is refused.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "PgCluster.h"
#include "PgDatabase.h"
#include "ServerHarness.h"
#include "ServerProcess.h"
#include "SqliteDatabase.h"

namespace skyserver::test {
namespace {

// Plays a scripted session into a SQLite file, migrates it to a fresh PostgreSQL database, and
// compares the stores first by rows and then by replies. playSession fills the file and returns
// the pilots whose tokens the later requests reuse. The byte comparison has to come before
// anything opens the file again, since a server on it writes. Both servers of the comparison get
// these same options and the same requests in the same order, which keeps their clocks and draws
// in step. A second test covers the refusals and their exit codes.
const ServerOptions kOptions{true, 7, false};  // admin path on, repeatable draws

// Binary mode keeps the bytes as stored, so two results are equal only if the contents are. A file
// that cannot be opened gives an empty string.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The rows of `sql` as tab-separated text, for comparing two stores.
std::string dump(Database& db, const std::string& sql, int columns) {
    std::string out;
    auto st = db.prepare(sql);
    while (st.step()) {
        // Tabs separate the columns and a newline ends the row, so counting newlines counts rows.
        // NULL is spelled out to keep it apart from empty text: the row 1, NULL, "" becomes "1",
        // tab, "NULL", tab, newline.
        for (int c = 0; c < columns; ++c)
            out += (st.isNull(c) ? "NULL" : st.text(c)) + (c + 1 < columns ? "\t" : "\n");
    }
    return out;
}

// Seven columns, the count passed to dump. Without ORDER BY the two engines could return the same
// rows in different orders and the texts would differ.
const std::string kLedgerRows =
    "SELECT id, uid, at, what, delta, balance, reason FROM ledger ORDER BY id";
// Sixteen columns, again matching the count given to dump; a column added here needs that number
// raised in both calls.
const std::string kPlayerRows =
    "SELECT uid, device_id, name, name_key, gold, gems, points, score, tili, tili_anchor, prop1,"
    " prop12, jjc_max_record, jjc_total, task_id, streak FROM players ORDER BY uid";

// Everything is text because it goes straight into query strings and command arguments. The order
// of the fields matters: playSession fills them by position.
struct Pilot {
    std::string device, token, uid;
};

class AdminMigrate : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so no test asks for a database
        // where there is no cluster to make it.
        if (PgCluster::binaries().empty())
            GTEST_SKIP() << "PostgreSQL is not installed (no initdb under /usr/lib/postgresql)";
        file = (dir.path() / "sky.db").string();
    }

    // Builds the game_over query. The fight must be the id that game_start returned; the record,
    // range and item counts are the same for each run.
    std::map<std::string, std::string> run(const Pilot& p, const std::string& fight,
                                           const std::string& gold) {
        return {{"fightID", fight},   {"gold", gold},       {"item0_count", "0"},
                {"item1_count", "0"}, {"item2_count", "0"}, {"maxRange", "2000"},
                {"record", "3000"},   {"utoken", p.token}};
    }

    /// Logins, runs, purchases, a name, mail and its reward, a notice, an arena match, a
    /// payment, an operator's grant and a clock advance, all into the file.
    std::vector<Pilot> playSession() {
        // This server is destroyed when the function returns, so it has let go of the file before
        // the caller reads its bytes.
        ServerHarness s(kOptions, file);
        std::vector<Pilot> pilots;
        for (const char* device : {"mig-a", "mig-b", "mig-c"}) {
            const std::string token = s.login(device);
            pilots.push_back({device, token, std::to_string(s.uidOf(token))});
        }
        // The references are taken after the last push_back, which could otherwise move the
        // elements from under them.
        const Pilot& a = pilots[0];
        const Pilot& b = pilots[1];
        // The grants run as separate commands on the file while the server has it open, and they
        // give the balances that the purchases and the arena entry below draw on.
        EXPECT_EQ(admin(file, {"grant", "--uid", a.uid, "--gold", "5000", "--gems", "300",
                               "--reason", "welcome"})
                      .exitCode,
                  0);
        EXPECT_EQ(admin(file, {"grant", "--uid", b.uid, "--gold", "1000"}).exitCode, 0);
        EXPECT_EQ(s.get("login_reward", {{"utoken", a.token}}).body["ret"].asInt(), 21);
        const Answer started =
            s.get("game_start",
                  {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", a.token}});
        // The run gets 60 seconds of server time between its start and its report.
        s.advance(60);
        EXPECT_EQ(s.get("game_over",
                        run(a, std::to_string(started.body["userInfo"]["fightID"].asInt()), "120"))
                      .body["ret"]
                      .asInt(),
                  26);
        EXPECT_EQ(s.get("buy_items", {{"item_id", "10"}, {"utoken", a.token}}).body["ret"].asInt(),
                  49);
        EXPECT_EQ(
            s.get("role_upgrade", {{"item_id", "1"}, {"utoken", a.token}}).body["ret"].asInt(), 57);
        EXPECT_EQ(s.get("modify_user_profile", {{"id", "Alpha"}, {"utoken", a.token}})
                      .body["ret"]
                      .asInt(),
                  72);
        EXPECT_EQ(
            admin(file, {"mail", "--uid", a.uid, "--title", "Gift", "--ugold", "300"}).exitCode, 0);
        EXPECT_EQ(admin(file, {"mail", "--all", "--title", "News"}).exitCode, 0);
        EXPECT_EQ(admin(file, {"notice", "--title", "Up", "--content", "Now"}).exitCode, 0);
        const Answer mail = s.get("get_system_info", {{"utoken", a.token}});
        // The inbox also holds the "News" mail sent to everybody, so the one with a reward is
        // picked by title and claimed by the id the server gave it.
        for (const auto& m : mail.body["systemInfo"]) {
            if (m["title"].asString() == "Gift") {
                EXPECT_EQ(s.get("get_system_info_reward",
                                {{"item_id", std::to_string(m["id"].asInt())}, {"utoken", a.token}})
                              .body["ret"]
                              .asInt(),
                          92);
            }
        }
        const Answer match =
            s.get("jjc_pk_begin",
                  {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", b.token}});
        EXPECT_EQ(match.body["ret"].asInt(), 109);
        s.advance(60);
        // The opponent sent back has to be the one the match offered, or the settlement is
        // refused. Entry kind 1 costs 500 gold, which b can pay from the 1000 granted above.
        EXPECT_EQ(
            s.get("jjc_pk_end",
                  {{"entryTypeID", "1"},
                   {"fightID", std::to_string(match.body["userInfo"]["fightID"].asInt())},
                   {"gold", "30"},
                   {"item0_count", "0"},
                   {"item1_count", "0"},
                   {"item2_count", "0"},
                   {"maxRange", "900"},
                   {"pk_player_uid", std::to_string(match.body["pickUpUserInfo"]["uid"].asInt())},
                   {"record", "2500"},
                   {"utoken", b.token}})
                .body["ret"]
                .asInt(),
            17);
        // The two /admin requests need the admin path that kOptions turns on.
        EXPECT_EQ(s.raw("POST", "/admin/credit_payment", "tier=1&uid=" + b.uid).status, 200);
        // One day, 24 * 3600 seconds, so the copy is made from a store whose clock has been moved.
        EXPECT_EQ(s.raw("POST", "/admin/advance_clock", "seconds=86400").status, 200);
        return pilots;
    }

    TempDir dir;
    std::string file;
};

TEST_F(AdminMigrate, APlayedFileCopiedToPostgresqlAnswersTheSame) {
    const std::vector<Pilot> pilots = playSession();
    // Taken once the session's server is gone and before the migration starts, so a difference
    // later can come only from the command.
    const std::string before = fileBytes(file);
    const std::string url = PgCluster::shared().newDatabase();
    const CommandResult migrated = adminCommand({"migrate", "--from", file, "--to", url});
    ASSERT_EQ(migrated.exitCode, 0) << migrated.err;
    // The leading newline and the trailing tab pin the match to a line of the report that begins
    // with the table's name.
    EXPECT_NE(migrated.out.find("\nledger\t"), std::string::npos) << migrated.out;
    EXPECT_EQ(migrated.out.find(url), std::string::npos);  // the URL may hold a password
    EXPECT_EQ(fileBytes(file), before) << "the source file was written";
    // SQLite parks recent writes in a "-wal" file beside the database, where comparing the main
    // file's bytes would not show them.
    EXPECT_FALSE(std::filesystem::exists(file + "-wal"));

    const CommandResult audit = admin(url, {"audit"});
    EXPECT_EQ(audit.exitCode, 0) << audit.out << audit.err;
    {
        // The scope closes both handles before the servers below open the same stores.
        std::string error;
        auto source = SqliteDatabase::open(file, &error);
        auto target = PgDatabase::open(url, &error);
        ASSERT_TRUE(source && target) << error;
        const std::string ledger = dump(*source, kLedgerRows, 7);
        // Two empty dumps would also be equal; more than 20 rows shows that the session really
        // reached the ledger.
        EXPECT_GT(std::count(ledger.begin(), ledger.end(), '\n'), 20);
        EXPECT_EQ(dump(*target, kLedgerRows, 7), ledger);
        EXPECT_EQ(dump(*target, kPlayerRows, 16), dump(*source, kPlayerRows, 16));
    }

    // The same requests, with the session's own tokens, through a server on each store.
    ServerHarness onFile(kOptions, file);
    ServerHarness onPg(kOptions, url);
    // A vector keeps the order, which matters because some of these requests, such as login_reward
    // and buy_items, change the state the next ones see. Three pilots with ten requests apiece
    // make 30.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> requests;
    for (const Pilot& p : pilots) {
        for (const char* endpoint :
             {"get_tili_info", "config_info", "get_system_info", "get_notice", "jjc",
              "task_running", "recharge_query", "login_reward", "jjc_get3DayReward"})
            requests.push_back({endpoint, {{"utoken", p.token}}});
        requests.push_back({"buy_items", {{"item_id", "12"}, {"utoken", p.token}}});
    }
    // Compares the raw text, so key order and number format count as well as values. The file's
    // answer is returned so that an id in it can be used in the next request to both servers.
    auto both = [&](const std::string& endpoint, const std::map<std::string, std::string>& q) {
        const Answer viaFile = onFile.get(endpoint, q);
        const Answer viaPg = onPg.get(endpoint, q);
        EXPECT_EQ(viaFile.status, 200) << endpoint;
        EXPECT_EQ(viaPg.raw, viaFile.raw) << endpoint;
        return viaFile;
    };
    for (const auto& [endpoint, q] : requests)
        both(endpoint, q);
    // New keys continue where the file's stopped: a new fight, a new account, a new mail.
    const Pilot& c = pilots[2];
    const Answer started =
        both("game_start",
             {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", c.token}});
    // Both clocks must move by the same amount, or replies that depend on time would differ for a
    // reason other than the copy.
    onFile.advance(60);
    onPg.advance(60);
    both("game_over", run(c, std::to_string(started.body["userInfo"]["fightID"].asInt()), "90"));
    both("jjc_pk_begin",
         {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", c.token}});
    // The login does not go through both(), because the new account's token may differ between the
    // servers and raw replies would then not match. The rest of the body, the new uid included,
    // must still agree.
    Answer fresh[2] = {onFile.get("login", {{"channelID", "0"}, {"mac", "mig-new"}}),
                       onPg.get("login", {{"channelID", "0"}, {"mac", "mig-new"}})};
    for (Answer& a : fresh)
        a.body["userInfo"].removeMember("utoken");
    EXPECT_EQ(fresh[1].body, fresh[0].body);
    EXPECT_EQ(admin(url, {"mail", "--all", "--title", "Later"}).out,
              admin(file, {"mail", "--all", "--title", "Later"}).out);
}

TEST_F(AdminMigrate, RefusesATargetThatIsNotEmptyAndASourceThatIsNoDatabase) {
    const std::string url = PgCluster::shared().newDatabase();
    {
        // A server still running on the file does not stop the copy, which has what it
        // acknowledged.
        ServerHarness s(kOptions, file);
        s.login("mig-first");
        // The remaining checks need a filled target, so a failed copy ends the test here.
        ASSERT_EQ(adminCommand({"migrate", "--from", file, "--to", url}).exitCode, 0);
        EXPECT_EQ(s.get("login", {{"channelID", "0"}, {"mac", "mig-second"}}).status, 200);
    }
    const std::string players = admin(url, {"players"}).out;
    // The first player, copied; the second came after the copy.
    size_t pilots = 0;
    // The search resumes one character after each hit. The tab ties the match to the start of a
    // column, where a new player's default name "pilot" plus uid stands.
    for (size_t at = players.find("\tpilot"); at != std::string::npos;
         at = players.find("\tpilot", at + 1))
        ++pilots;
    EXPECT_EQ(pilots, 1u) << players;
    const CommandResult again = adminCommand({"migrate", "--from", file, "--to", url});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("not empty"), std::string::npos) << again.err;
    // The listing taken before the refused second copy must come back unchanged: "mig-second",
    // which the file holds by now, must not have slipped in.
    EXPECT_EQ(admin(url, {"players"}).out, players);

    const std::string empty = PgCluster::shared().newDatabase();
    const std::string notADatabase = (dir.path() / "notes.txt").string();
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the command reads it.
    std::ofstream(notADatabase) << "these are not the tables you are looking for\n";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // An existing source that is not a database fails with 1. A missing source, a target that is a
    // file path, an absent --to and --db given beside --from end with 2.
    for (const Case& bad : {
             Case{{"migrate", "--from", notADatabase, "--to", empty}, 1},
             Case{{"migrate", "--from", (dir.path() / "missing.db").string(), "--to", empty}, 2},
             Case{{"migrate", "--from", file, "--to", (dir.path() / "other.db").string()}, 2},
             Case{{"migrate", "--from", file}, 2},
             Case{{"--db", file, "migrate", "--from", file, "--to", empty}, 2},
         }) {
        const CommandResult r = adminCommand(bad.args);
        // args[2] is the source path in the first four cases and the word "migrate" in the last.
        EXPECT_EQ(r.exitCode, bad.exitCode) << bad.args[2] << r.err;
    }
    // Nothing of the refused copies reached the empty database.
    std::string error;
    // Opened after the five cases, which share this target, so one look covers whatever they might
    // have left behind.
    auto target = PgDatabase::open(empty, &error);
    ASSERT_TRUE(target) << error;
    EXPECT_TRUE(target->layout().empty());
}

}  // namespace
}  // namespace skyserver::test
