// An online autoplay through the desktop program, recorded against the reference server on
// 127.0.0.1, then replayed by other processes of the program with no server at all: the same
// figures and the same line twice, with the server's replies the run was handed (the first-run
// guide leads the new player to use its start-sprint item and into the weapon boost it buys
// gems for; the first boss pays phone-credit points), and not one connection made meanwhile.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "NetTestUtil.h"
#include "ProgramRun.h"
#include "replay/Replay.h"

#ifndef SKY_BINARY
#error "SKY_BINARY must name the built desktop program"
#endif

using namespace nettest;

namespace {

// The replay's numbers of the reply handlers this test looks for.
constexpr int kUseItems = 15;
constexpr int kBossCharge = 16;
constexpr int kBossOver = 17;

/// A port that takes connections into its queue and never answers: after the replay, an
/// empty queue shows that nothing tried to reach a server.
class Listener {
public:
    Listener() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(m_fd, 16) != 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        m_port = ntohs(a.sin_port);
    }
    ~Listener() {
        if (m_fd >= 0)
            close(m_fd);
    }
    int port() const { return m_port; }
    bool reached() const {
        const int c = accept(m_fd, nullptr, nullptr);
        if (c >= 0)
            close(c);
        return c >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

std::string run(std::vector<std::string> args, const std::string& serverUrl, int& code) {
    args.insert(args.begin(), SKY_BINARY);
    const testcommon::ProgramOutput o =
        testcommon::runProgram(args, "", {{"SKY_SERVER", serverUrl}, {"SDL_AUDIODRIVER", "dummy"}});
    code = o.exitCode();
    return o.lastLine();
}

long field(const std::string& line, const std::string& key) {
    std::smatch m;
    return std::regex_search(line, m, std::regex("(^| )" + key + "=([0-9]+)")) ? std::stol(m[2])
                                                                               : -1;
}

}  // namespace

TEST(OnlineReplay, AnOnlineAutoplayReplaysWithoutAServerToTheSameFigures) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a whole online session takes too long instrumented; the in-process online "
                    "replay test covers the same paths";
#endif
    // The server draws the boss's points from its seeded stream: the first boss pays some.
    SkyServer server({"--clock-rate", "1000"});
    ASSERT_TRUE(server.started());
    const std::filesystem::path dir = server.database().parent_path();
    const std::string file = (dir / "online.bin").string();
    int code = -1;
    const std::string played =
        run({"--headless", "--autoplay", "--online", "--seconds", "90", "--seed", "4", "--writable",
             (dir / "writable").string(), "--test-purchase", "accept", "--record", file},
            server.baseUrl(), code);
    ASSERT_EQ(code, 0) << played;

    replay::File recorded;
    std::string error;
    ASSERT_TRUE(replay::load(file, recorded, error)) << error;
    ASSERT_GE(recorded.runs.size(), 1u);
    const replay::Run& first = recorded.runs[0];
    EXPECT_TRUE(first.start.online);
    bool used = false, charged = false, paid = false;
    for (const replay::Reply& r : first.replies) {
        used |= r.kind == kUseItems && r.body.find(R"("ret":77)") != std::string::npos;
        charged |=
            r.kind == kBossCharge && std::regex_search(r.body, std::regex(R"("get_charge":[1-9])"));
        paid |= r.kind == kBossOver && r.body.find(R"("ret":84)") != std::string::npos;
    }
    EXPECT_TRUE(used) << "the start-sprint item was not used through the server";
    EXPECT_TRUE(charged) << "the boss's points were not drawn";
    EXPECT_TRUE(paid) << "the boss's points were not paid";
    ASSERT_FALSE(first.handIns.empty()) << "no gems were bought inside the run";
    EXPECT_TRUE(first.handIns[0].inPurchase);

    Listener nobody;
    ASSERT_NE(nobody.port(), 0);
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(nobody.port()) + "/v1/user/";
    const std::string replayed = run({"--headless", "--replay", file}, nowhere, code);
    EXPECT_EQ(code, 0) << replayed;
    for (const char* key : {"runs", "deaths", "distance", "score", "coins", "kills"})
        EXPECT_EQ(field(replayed, key), field(played, key))
            << key << "\nautoplay: " << played << "\nreplay:   " << replayed;
    EXPECT_EQ(run({"--headless", "--replay", file}, nowhere, code), replayed);
    EXPECT_FALSE(nobody.reached());
}
