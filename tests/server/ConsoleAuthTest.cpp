// The operator password: `skyserver admin console-password` writes a file the owner alone may
// read, holding a salted hash and never the password; a console that requires it answers 401
// without the user and password or with wrong ones, and its pages and metrics with the right
// ones; a file others may read is refused, and without a file the console stays on loopback.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <fstream>

#include "ConsolePassword.h"
#include "ConsoleServer.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

/// Runs the server program with `args` and `input` on its standard input; exit code and what
/// it wrote to standard output and error.
std::pair<int, std::string> runProgram(const std::string& args, const std::string& input = {}) {
    TempDir dir;
    const std::string in = (dir.path() / "in").string();
    std::ofstream(in) << input;
    const std::string command = std::string(SKYSERVER_BINARY) + " " + args + " < '" + in + "' 2>&1";
    std::string out;
    const int code = runCommand(command, out);
    return {code, out};
}

class ConsoleAuth : public ::testing::Test {
protected:
    void SetUp() override {
        const auto written = runProgram("admin console-password --file '" + file + "' --user ops",
                                        "correct horse\n");
        ASSERT_EQ(written.first, 0) << written.second;
    }
    void TearDown() override {
        if (thread.joinable()) {
            console.stop();
            thread.join();
        }
    }
    void serve() {
        std::string error;
        auto password = ConsolePassword::load(file, &error);
        ASSERT_TRUE(password) << error;
        console.requirePassword(std::move(*password));
        ASSERT_TRUE(console.bind("127.0.0.1", 0));
        thread = std::thread([this] { console.run(); });
        std::atomic<bool> never{false};
        console.waitUntilReady(never);
    }

    ServerHarness server;
    TempDir dir;
    const std::string file = (dir.path() / "console.pw").string();
    ConsoleServer console{server.game(), server.dbPath().string()};
    std::thread thread;
};

TEST_F(ConsoleAuth, TheFileIsTheOwnersAloneAndHoldsNoPassword) {
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string text;
    std::getline(std::ifstream(file), text);
    EXPECT_EQ(text.rfind("ops:pbkdf2-sha256:", 0), 0u) << text;
    EXPECT_EQ(text.find("horse"), std::string::npos);
    // The same password again gets another salt, so another line.
    const std::string again = (dir.path() / "again.pw").string();
    ASSERT_EQ(
        runProgram("admin console-password --file '" + again + "' --user ops", "correct horse\n")
            .first,
        0);
    std::string other;
    std::getline(std::ifstream(again), other);
    EXPECT_NE(other, text);
    // No password, a user name the file cannot hold, a --db the command does not use.
    EXPECT_NE(runProgram("admin console-password --file '" + again + "'", "\n").first, 0);
    EXPECT_NE(runProgram("admin console-password --file '" + again + "' --user a:b", "x\n").first,
              0);
    EXPECT_EQ(runProgram("admin --db x.db console-password --file '" + again + "'", "x\n").first,
              2);
}

TEST_F(ConsoleAuth, EveryRequestNeedsTheUserAndPassword) {
    serve();
    httplib::Client client("127.0.0.1", console.port());
    for (const char* path : {"/", "/players", "/metrics", "/nowhere"}) {
        const auto none = client.Get(path);
        ASSERT_TRUE(none);
        EXPECT_EQ(none->status, 401) << path;
        EXPECT_EQ(none->get_header_value("WWW-Authenticate").rfind("Basic realm=", 0), 0u);
    }
    struct Case {
        std::string user, password;
        int status;
    };
    for (const Case& c : std::vector<Case>{{"ops", "correct horse", 200},
                                           {"ops", "correct horsf", 401},
                                           {"ops", "", 401},
                                           {"op", "correct horse", 401},
                                           {"operator", "correct horse", 401},
                                           {"", "", 401}}) {
        httplib::Client signedIn("127.0.0.1", console.port());
        signedIn.set_basic_auth(c.user, c.password);
        for (const char* path : {"/", "/metrics"}) {
            const auto res = signedIn.Get(path);
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, c.status) << c.user << ":" << c.password << " " << path;
        }
    }
    for (const std::string& header : {std::string("Bearer abc"), std::string("Basic !!!"),
                                      std::string("Basic b3Bz")}) {  // "ops", no colon
        const auto res = client.Get("/", {{"Authorization", header}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401) << header;
    }
    // The right password does not open the console to a foreign host name.
    httplib::Client signedIn("127.0.0.1", console.port());
    signedIn.set_basic_auth("ops", "correct horse");
    const auto foreign = signedIn.Get("/", {{"Host", "evil.example"}});
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403);
}

TEST_F(ConsoleAuth, AFileOthersMayReadIsRefused) {
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    std::string error;
    EXPECT_FALSE(ConsolePassword::load(file, &error));
    EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
    const std::string db = (dir.path() / "no such folder" / "sky.db").string();
    const auto refused = runProgram("--db '" + db +
                                    "' --listen 127.0.0.1:0 --console "
                                    "127.0.0.1:0 --console-password-file '" +
                                    file + "'");
    EXPECT_EQ(refused.first, 2);
    EXPECT_NE(refused.second.find("chmod 600"), std::string::npos) << refused.second;

    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    std::ofstream(file) << "ops:plain:1:00:00\n";
    EXPECT_FALSE(ConsolePassword::load(file, &error));
    EXPECT_NE(error.find("not a console password line"), std::string::npos) << error;
}

TEST_F(ConsoleAuth, WithoutAFileTheConsoleStaysOnLoopback) {
    // A database that cannot be made: should the refusal ever go, the program still stops
    // before it listens anywhere.
    const std::string db = (dir.path() / "no such folder" / "sky.db").string();
    const auto refused = runProgram("--db '" + db + "' --console 0.0.0.0:0");
    EXPECT_EQ(refused.first, 2);
    EXPECT_NE(refused.second.find("--console-password-file"), std::string::npos) << refused.second;
}

}  // namespace
}  // namespace skyserver::test
