// The database file: created private, migrated once, refused when written by a newer server.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "GameRules.h"
#include "GameServer.h"
#include "Schema.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

int64_t count(Database& db, const std::string& sql) {
    auto st = db.prepare(sql);
    st.step();
    return st.integer(0);
}

TEST(Storage, CreatesAPrivateFileSeedsBotsOnceAndMigratesOnlyForward) {
    TempDir dir;
    const std::string path = (dir.path() / "sky.db").string();
    std::string error;
    {
        auto server = GameServer::open(path, {}, &error);
        ASSERT_TRUE(server) << error;
    }
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    {
        auto again = GameServer::open(path, {}, &error);
        ASSERT_TRUE(again) << error;
    }
    auto db = Database::open(path, &error);
    ASSERT_TRUE(db);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM players WHERE is_bot = 1"),
              static_cast<int64_t>(rules::kBots.size()));
    EXPECT_EQ(count(*db, "SELECT version FROM schema_version"), Schema::currentVersion());
    {
        auto mode = db->prepare("PRAGMA journal_mode");
        ASSERT_TRUE(mode.step());
        EXPECT_EQ(mode.text(0), "wal");
    }

    db->exec("UPDATE schema_version SET version = 99");
    db.reset();
    EXPECT_FALSE(GameServer::open(path, {}, &error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(Storage, RefusesAFileThatIsNotADatabase) {
    TempDir dir;
    const std::string path = (dir.path() / "sky.db").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("this is not a database, and it is long enough to look like a header......", f);
        std::fclose(f);
    }
    std::string error;
    EXPECT_FALSE(GameServer::open(path, {}, &error));
    EXPECT_FALSE(error.empty());
    // The file is left as it was.
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text.rfind("this is not a database", 0), 0u);
}

}  // namespace
}  // namespace skyserver::test
