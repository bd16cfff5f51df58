// The desktop host's own server: started on loopback when nothing answers, with its database
// in the writable folder, left alone when a server answers already, stopped at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FreePort.h"
#include "LocalServer.h"
#include "NetTestUtil.h"
#include "host/ServerAddress.h"

using skyhost::LocalServer;

namespace {

std::filesystem::path tempDir() {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("sky-local-server-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

}  // namespace

TEST(LocalServer, StartsWhenNothingAnswersAndStopsAgain) {
    const std::filesystem::path dir = tempDir();
    const int port = testcommon::freeLoopbackPort();
    ASSERT_FALSE(LocalServer::answers(port, 200));
    {
        LocalServer server;
        ASSERT_TRUE(server.startOn(port, dir.string(), SKYSERVER_BINARY));
        EXPECT_TRUE(server.running());
        EXPECT_TRUE(LocalServer::answers(port, 500));
        struct stat st {};
        ASSERT_EQ(stat((dir / LocalServer::kDatabase).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // A second start finds the first one answering.
        LocalServer second;
        EXPECT_FALSE(second.startOn(port, dir.string(), SKYSERVER_BINARY));
        EXPECT_FALSE(second.running());
    }
    // Leaving the scope stopped it.
    EXPECT_FALSE(LocalServer::answers(port, 200));
    std::filesystem::remove_all(dir);
}

TEST(LocalServer, OnlyTheDefaultAddressAndARunnableProgramStartOne) {
    const std::filesystem::path dir = tempDir();
    LocalServer server;
    EXPECT_FALSE(
        server.startIfNeeded("http://127.0.0.1:9/v1/user/", dir.string(), SKYSERVER_BINARY));
    EXPECT_FALSE(
        server.startOn(testcommon::freeLoopbackPort(), dir.string(), (dir / "missing").string()));
    EXPECT_FALSE(server.running());
    EXPECT_EQ(LocalServer::findBinary(SKYSERVER_BINARY), SKYSERVER_BINARY);
    std::filesystem::remove_all(dir);
}

namespace {

/// What "skyserver admin --db DB demo" says: whether the database had notices or mail.
std::string demoAnswer(const std::filesystem::path& db) {
    const std::string cmd =
        std::string(SKYSERVER_BINARY) + " admin --db '" + db.string() + "' demo";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

}  // namespace

TEST(LocalServer, ANewDatabaseGetsTheDemoContentAndAnOldOneIsLeftAlone) {
    const std::filesystem::path fresh = tempDir();
    {
        LocalServer server;
        ASSERT_TRUE(
            server.startOn(testcommon::freeLoopbackPort(), fresh.string(), SKYSERVER_BINARY));
    }
    EXPECT_EQ(demoAnswer(fresh / LocalServer::kDatabase), "notices or mail there already\n");
    std::filesystem::remove_all(fresh);

    // A player's database from an earlier start: nothing is posted into it.
    const std::filesystem::path old = tempDir();
    const std::string make = std::string(SKYSERVER_BINARY) + " admin --db '" +
                             (old / LocalServer::kDatabase).string() +
                             "' --create players >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    {
        LocalServer server;
        ASSERT_TRUE(server.startOn(testcommon::freeLoopbackPort(), old.string(), SKYSERVER_BINARY));
    }
    EXPECT_EQ(demoAnswer(old / LocalServer::kDatabase), "demo content posted\n");
    std::filesystem::remove_all(old);
}

TEST(LocalServer, AClockRateRunsTheServersGameClockThatMuchFaster) {
    const std::filesystem::path dir = tempDir();
    const int port = testcommon::freeLoopbackPort();
    LocalServer server;
    server.setClockRate(1000);
    ASSERT_TRUE(server.startOn(port, dir.string(), SKYSERVER_BINARY));
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    // Advancing by nothing answers with the server's game clock.
    const auto now = [&] {
        const std::string body = nettest::postForBody(origin + "/admin/advance_clock?seconds=0");
        const size_t at = body.find("\"now\":");
        return at == std::string::npos ? -1LL : std::atoll(body.c_str() + at + 6);
    };
    const long long first = now();
    ASSERT_GT(first, 0);
    // The clock counts whole system seconds, so wait past the next one: at least one second
    // of real time is at least 1000 s of game time, where real time would give 1 or 2.
    usleep(1100 * 1000);
    EXPECT_GE(now() - first, 1000);
    server.stop();
    std::filesystem::remove_all(dir);
}
