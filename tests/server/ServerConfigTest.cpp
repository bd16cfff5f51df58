// The server's configuration: the default file an installed program reads, its lines, and the
// command line winning over it.

#include <gtest/gtest.h>

#include <fstream>

#include "ServerConfig.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

namespace fs = std::filesystem;

// The fixed name skyserver.conf matters: the expected messages of the bad-line test begin with it.
// The stream is a temporary that ends with its statement, so the text is flushed and the file
// closed before the path is handed to a reader.
fs::path writeConfig(const TempDir& dir, const std::string& text) {
    const fs::path path = dir.path() / "skyserver.conf";
    std::ofstream(path) << text;
    return path;
}

TEST(ServerConfig, TheDefaultFileSitsInTheEtcOfThePrefix) {
    // The program directories /usr/bin and /bin both lead to /etc, not to /usr/etc. The other
    // prefixes keep an etc of their own, so /opt/sky/bin gives /opt/sky/etc.
    EXPECT_EQ(defaultConfigPath("/usr/bin"), fs::path("/etc/skyserver.conf"));
    EXPECT_EQ(defaultConfigPath("/bin"), fs::path("/etc/skyserver.conf"));
    EXPECT_EQ(defaultConfigPath("/opt/sky/bin"), fs::path("/opt/sky/etc/skyserver.conf"));
    EXPECT_EQ(defaultConfigPath("/usr/local/bin"), fs::path("/usr/local/etc/skyserver.conf"));
}

TEST(ServerConfig, ReadsEveryKeyWithCommentsAndBlankLines) {
    TempDir dir;
    // The lines vary in form on purpose: with and without spaces around the equals sign, a comment
    // after a value, and both true and yes for a flag. The value of listen must come out without
    // the spaces and the comment that follow it.
    const fs::path path = writeConfig(dir,
                                      "# the shipped defaults, changed\n"
                                      "\n"
                                      "listen = 127.0.0.1:9100   # another port\n"
                                      "db=state/sky.db\n"
                                      "admin-loopback = true\n"
                                      "verbose = yes\n"
                                      "seed = 7\n"
                                      "db-connections = 6\n"
                                      "behind-proxy = true\n"
                                      "console-password-file = console.pw\n");
    ServerConfig config;
    std::string error;
    ASSERT_TRUE(readConfigFile(path, config, error)) << error;
    EXPECT_EQ(config.listen, "127.0.0.1:9100");
    EXPECT_EQ(config.db, "state/sky.db");
    EXPECT_TRUE(config.options.adminLoopback);
    EXPECT_TRUE(config.options.verbose);
    EXPECT_EQ(config.options.seed, 7u);
    EXPECT_EQ(config.options.dbConnections, 6);
    EXPECT_TRUE(config.options.behindProxy);
    EXPECT_EQ(config.consolePasswordFile, "console.pw");
}

TEST(ServerConfig, ABadLineIsNamedWithItsNumber) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"listen = 127.0.0.1:1\nport 8090\n", "skyserver.conf:2: expected key = value"},
        {"db = a.db\nlisten = 127.0.0.1:1\ntoken = x\n", "skyserver.conf:3: unknown key token"},
        {"verbose = sometimes\n", "skyserver.conf:1: verbose must be true or false"},
        {"seed = -3\n", "skyserver.conf:1: seed needs a whole number"},
        {"config = other.conf\n", "skyserver.conf:1: unknown key config"},
        {"db-connections = 0\n", "skyserver.conf:1: db-connections needs a whole number from 1"},
        {"db-connections = 65\n", "skyserver.conf:1: db-connections needs a whole number from 1"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ServerConfig config;
        std::string error;
        EXPECT_FALSE(readConfigFile(writeConfig(dir, c.text), config, error)) << c.text;
        // Only a part of the message is compared, because the file lies in a directory with a
        // random name.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ServerConfig, TheCommandLineWinsOverTheFileItNames) {
    TempDir dir;
    const fs::path path =
        writeConfig(dir, "listen = 127.0.0.1:9100\ndb = file.db\nverbose = true\n");
    ServerConfig config;
    std::string error;
    // The file is named after --listen, so its own listen line must not replace an option that was
    // read earlier. The keys db and verbose, which the arguments leave out, still come from the
    // file.
    ASSERT_TRUE(loadConfig({"--listen", "127.0.0.1:0", "--config", path.string(), "--seed", "3"},
                           dir.path() / "bin", config, error))
        << error;
    EXPECT_EQ(config.listen, "127.0.0.1:0");
    EXPECT_EQ(config.db, "file.db");
    EXPECT_TRUE(config.options.verbose);
    EXPECT_EQ(config.options.seed, 3u);
}

TEST(ServerConfig, AnInstalledProgramReadsTheFileOfItsPrefix) {
    TempDir dir;
    fs::create_directories(dir.path() / "etc");
    // Only etc is created. The bin directory passed below does not exist and serves just as the
    // path from which the file's place is worked out.
    std::ofstream(dir.path() / "etc" / "skyserver.conf") << "db = installed.db\n";
    ServerConfig config;
    std::string error;
    ASSERT_TRUE(loadConfig({}, dir.path() / "bin", config, error)) << error;
    EXPECT_EQ(config.db, "installed.db");
    EXPECT_EQ(config.listen, "127.0.0.1:8090");
    EXPECT_FALSE(config.options.adminLoopback);
}

TEST(ServerConfig, AMissingNamedFileOrABadOptionIsAnError) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--config", (dir.path() / "absent.conf").string()}, "absent.conf: cannot be read"},
        {{"--db"}, "--db needs a value"},
        {{"--port", "1"}, "unknown argument --port"},
        {{"serve"}, "unknown argument serve"},
    };
    for (const Case& c : cases) {
        ServerConfig config;
        std::string error;
        // The directory holds no etc/skyserver.conf, so the cases without --config also show that
        // the bad argument is what gets reported, not the absent default file.
        EXPECT_FALSE(loadConfig(c.args, dir.path() / "bin", config, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace skyserver::test
