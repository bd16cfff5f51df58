// The database file: created private, migrated once, refused when written by a newer server,
// by another program, with tables that do not check out, or when it cannot be written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "GameRules.h"
#include "GameServer.h"
#include "Schema.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

// Opens a GameServer on database files in various states and checks whether it starts, what it
// leaves in the file and what its error says. Each test prepares its file in a TempDir of its own,
// closes the handle it used, then calls GameServer::open, where a null result is the refusal and
// the error text gives the cause. count() reads the first column of a query's first row as an
// integer, so tests can look into the tables through a plain SqliteDatabase with no server
// running.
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
    // The mask keeps only the permission bits, since st_mode also holds the file type; 0600 is
    // read and write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    {
        // A second start on the same file: had it seeded again, the bot count below would exceed
        // the size of kBots.
        auto again = GameServer::open(path, {}, &error);
        ASSERT_TRUE(again) << error;
    }
    auto db = SqliteDatabase::open(path, &error);
    ASSERT_TRUE(db);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM players WHERE is_bot = 1"),
              static_cast<int64_t>(rules::kBots.size()));
    EXPECT_EQ(count(*db, "SELECT version FROM schema_version"), Schema::currentVersion());
    {
        auto mode = db->prepare("PRAGMA journal_mode");
        ASSERT_TRUE(mode.step());
        EXPECT_EQ(mode.text(0), "wal");
    }

    // Stands in for a file left by a later server. The handle is closed before the server opens
    // the file, so the refusal can only come from the version.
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
    // rfind with position 0 matches only at the very start of the line, so this is a prefix test.
    EXPECT_EQ(text.rfind("this is not a database", 0), 0u);
}

TEST(Storage, RefusesADatabaseOfAnotherProgramOrWithTablesThatDoNotCheckOut) {
    TempDir dir;
    std::string error;
    const std::string foreign = (dir.path() / "foreign.db").string();
    {
        auto db = SqliteDatabase::open(foreign, &error);
        ASSERT_TRUE(db) << error;
        db->exec("CREATE TABLE accounts (id INTEGER PRIMARY KEY, balance INTEGER)");
    }
    EXPECT_FALSE(GameServer::open(foreign, {}, &error));
    EXPECT_NE(error.find("another program"), std::string::npos) << error;
    {
        // Left as it was: no table of ours was added.
        auto db = SqliteDatabase::open(foreign, &error);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"), 1);
    }

    const std::string damaged = (dir.path() / "damaged.db").string();
    ASSERT_TRUE(GameServer::open(damaged, {}, &error)) << error;
    {
        auto db = SqliteDatabase::open(damaged, &error);
        // A single missing column is enough: the version still matches, so only a check of the
        // tables themselves can notice it, and the error has to name the table.
        db->exec("ALTER TABLE fights DROP COLUMN boss_paid");
    }
    EXPECT_FALSE(GameServer::open(damaged, {}, &error));
    EXPECT_NE(error.find("fights"), std::string::npos) << error;
}

TEST(Storage, RefusesAFileThatIsNotADatabaseByItsHeader) {
    TempDir dir;
    const std::string path = (dir.path() / "sky.db").string();
    {
        std::ofstream out(path, std::ios::binary);
        // SQLite's own header reads "SQLite format 3", so this differs in one character, and the
        // zeros make the file longer than a header.
        out << "SQLite format 2" << std::string(4096, '\0');
    }
    std::string error;
    EXPECT_FALSE(GameServer::open(path, {}, &error));
    EXPECT_NE(error.find("header"), std::string::npos) << error;
}

/// Makes a file unwritable even for root (the immutable flag); false where that cannot be done.
bool makeUnwritable(const std::string& path, bool on) {
    // Permission bits do not stop root, so chmod serves ordinary users only and root needs the
    // file's immutable flag.
    if (getuid() != 0)
        return chmod(path.c_str(), on ? 0400 : 0600) == 0;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    // The flags read above are written back with one bit changed, so the file's other flags
    // survive; if reading them failed, nothing is written.
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

TEST(Storage, RefusesADatabaseItCannotWrite) {
    TempDir dir;
    const std::string path = (dir.path() / "sky.db").string();
    std::string error;
    ASSERT_TRUE(GameServer::open(path, {}, &error)) << error;
    if (!makeUnwritable(path, true))
        GTEST_SKIP() << "this file system cannot make a file unwritable";
    // The result is kept in a variable so that the file is made writable again before any check;
    // an immutable file could not be deleted with its folder.
    const bool opened = GameServer::open(path, {}, &error) != nullptr;
    makeUnwritable(path, false);
    EXPECT_FALSE(opened);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
}  // namespace skyserver::test
