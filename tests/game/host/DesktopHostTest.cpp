// The desktop host's services: the network check, test purchases offline and against a
// loopback server, purchase reports, local pages and the device id.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "AppFixture.h"
#include "FreePort.h"
#include "core/Notifications.h"
#include "host/DeviceId.h"
#include "host/HostCallbacks.h"
#include "host/ServerAddress.h"
#include "host/desktop/DesktopBridge.h"

namespace {

using apptest::Counter;

/// An HTTP peer on 127.0.0.1 that answers each request with a fixed reply and keeps what it
/// was sent.
class LoopbackPeer {
public:
    explicit LoopbackPeer(std::string replyBody, int status = 200)
        : m_reply(std::move(replyBody)), m_status(status) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so parallel tests do not collide; getsockname
        // then reads back which one it was.
        addr.sin_port = 0;
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_fd, 4);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // The thread starts last, in the body, when the socket is listening and every member has
        // been built. Started from the initializer list, it could use the mutex and the request
        // list, declared after it, before they exist.
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends the loop, shutting the socket down wakes a thread blocked
    // in accept, and the join waits for it to finish. Destroying a thread that is still joinable
    // would terminate the program.
    ~LoopbackPeer() {
        m_stop = true;
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_thread.join();
    }
    std::string baseUrl() const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/v1/user/";
    }
    // Returns a copy taken under the lock, so a test can read it while the serving thread goes on
    // adding requests.
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void serve() {
        while (!m_stop) {
            const int client = accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            // While bodyStart is npos the headers are still incomplete. A request may arrive in
            // several pieces, so the loop keeps adding to one string until headers and body are
            // both there.
            size_t bodyStart = std::string::npos, length = 0;
            while (true) {
                const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                // A closed or failed connection ends the reading; whatever had arrived by then is
                // still recorded and answered.
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
                if (bodyStart == std::string::npos) {
                    const size_t end = request.find("\r\n\r\n");
                    if (end == std::string::npos)
                        continue;
                    bodyStart = end + 4;
                    const size_t cl = request.find("Content-Length: ");
                    // The position check keeps text in the body from being taken for a header. The
                    // header's name, colon and space make 16 characters, and stoul stops at the
                    // line end. Without the header the length stays 0 and the request ends with
                    // its blank line.
                    if (cl != std::string::npos && cl < end)
                        length = std::stoul(request.substr(cl + 16));
                }
                if (request.size() >= bodyStart + length)
                    break;
            }
            {
                // The request is stored before the answer goes out, so a client that has its reply
                // can count on finding its request in the list.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
            }
            const std::string answer = "HTTP/1.1 " + std::to_string(m_status) +
                                       " X\r\nContent-Type: application/json\r\nContent-Length: " +
                                       std::to_string(m_reply.size()) +
                                       "\r\nConnection: close\r\n\r\n" + m_reply;
            // MSG_NOSIGNAL turns a client that has already hung up into a failed send, where the
            // default would be a signal that kills the test process.
            send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    std::string m_reply;
    int m_status;
    int m_fd = -1;
    int m_port = 0;
    // Written by the destructor's thread and read by the serving one, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

/// A loopback port nothing listens on.
std::string closedPortUrl() {
    return "http://127.0.0.1:" + std::to_string(testcommon::freeLoopbackPort()) + "/v1/user/";
}

class DesktopHost : public apptest::AppTest {
protected:
    DesktopBridge bridge(const std::string& url, DesktopBridge::TestPurchase answer) {
        DesktopBridge::Options o;
        o.serverUrl = url;
        o.writableDir = kite::FileUtils::getInstance()->getWritablePath();
        o.testPurchase = answer;
        // The lambda captures the fixture and reads m_viewer at each call, so a test can make the
        // viewer fail after the bridge was built. The bridge must not outlive the fixture.
        o.openFile = [this](const std::string& path) {
            m_opened.push_back(path);
            return m_viewer;
        };
        return DesktopBridge(o);
    }

    // Fills one row of the recharge table; an online purchase is matched to its tier by the price
    // and the bonus together.
    void setTier(int tier, int rmb, int bonus) {
        EntityMgr::instance()->m_rechargeRmb[tier] = rmb;
        EntityMgr::instance()->m_rechargeGiveDiamond[tier] = bonus;
    }

    std::vector<std::string> m_opened;
    bool m_viewer = true;
};

TEST_F(DesktopHost, NetworkStateIsARealCheckOfALoopbackServer) {
    LoopbackPeer server("{\"ret\":-1}", 404);
    // The server answers 404 and still counts as reachable: the check asks whether something
    // replies, not whether the reply is a success.
    EXPECT_EQ(bridge(server.baseUrl(), DesktopBridge::TestPurchase::Decline).getNetState(), 1);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(bridge(closedPortUrl(), DesktopBridge::TestPurchase::Decline).getNetState(), 0);
    // Only this machine counts; nothing is sent elsewhere.
    EXPECT_EQ(
        bridge("http://192.0.2.1/v1/user/", DesktopBridge::TestPurchase::Decline).getNetState(), 0);
    // An address that cannot be parsed gives the same 0 as an unreachable server.
    EXPECT_EQ(bridge("not a url", DesktopBridge::TestPurchase::Decline).getNetState(), 0);
}

TEST_F(DesktopHost, OfflinePurchaseCreditsGemsThroughTheHostCallback) {
    Counter refresh(notify::kRefreshMoney);
    EntityMgr::instance()->m_gameParameter.m_gemNumber = 5;
    bridge(closedPortUrl(), DesktopBridge::TestPurchase::Accept).MessageRechange(1, 6, 8);
    // The price of 6 brings ten gems per unit plus the bonus of 8: 6 * 10 + 8 = 68.
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_gemNumber, 5 + 68);
    EXPECT_EQ(refresh.count, 1);
    bridge(closedPortUrl(), DesktopBridge::TestPurchase::Decline).MessageRechange(1, 6, 8);
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_gemNumber, 73);
    // A declined purchase must change neither the gems nor the notification count, so the figures
    // are those of the first purchase.
    EXPECT_EQ(refresh.count, 1);
}

TEST_F(DesktopHost, PurchaseAsksThePlayerWhenNoAnswerIsGiven) {
    DesktopBridge::Options o;
    o.writableDir = m_writable.string();
    std::string asked;
    // No test answer is set in these options, so the bridge has to ask through this callback.
    // Returning false stands for a player who refuses.
    o.confirm = [&](const std::string& title, const std::string& message) {
        asked = title + "|" + message;
        return false;
    };
    DesktopBridge(o).MessageRechange(1, 30, 30);
    EXPECT_NE(asked.find("TEST PURCHASE"), std::string::npos) << asked;
    // 30 * 10 + 30 = 330: the player is shown the total, bonus included, before deciding.
    EXPECT_NE(asked.find("330 gems"), std::string::npos) << asked;
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_gemNumber, 0);
}

TEST_F(DesktopHost, OnlinePurchaseAsksTheServerToCreditTheTier) {
    LoopbackPeer server("{\"ret\":0,\"uid\":42,\"credited\":128}");
    EntityMgr::instance()->setIsOnline(true);
    EntityMgr::instance()->m_gameParameter.m_gemNumber = 10;
    setTier(0, 6, 8);
    // Both rows carry the bonus 8, so the bonus alone would be ambiguous; the price of 12 picks
    // tier 2.
    setTier(2, 12, 8);
    bridge(server.baseUrl(), DesktopBridge::TestPurchase::Accept).MessageRechange(42, 12, 8);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(requests[0].rfind("POST /admin/credit_payment HTTP/1.1\r\n", 0), 0u) << requests[0];
    // The blank line in the pattern ties the match to the beginning of the body, behind the
    // headers.
    EXPECT_NE(requests[0].find("\r\n\r\nuid=42&tier=2"), std::string::npos) << requests[0];
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_gemNumber, 10 + 128);
}

TEST_F(DesktopHost, OnlinePurchaseThatTheServerRefusesCreditsNothing) {
    LoopbackPeer refusing("{\"ret\":-1}", 404);
    EntityMgr::instance()->setIsOnline(true);
    setTier(1, 30, 30);
    // The expectation is set up before the purchase, because the error is logged during that call.
    auto refused = expectErrors("did not credit");
    bridge(refusing.baseUrl(), DesktopBridge::TestPurchase::Accept).MessageRechange(7, 30, 30);
    EXPECT_EQ(refusing.requests().size(), 1u);
    // An amount that matches no tier is not sent at all.
    auto unknownTier = expectErrors("nothing credited");
    // The price 31 differs from the 30 of tier 1, so no row matches and the request count stays at
    // the one from before.
    bridge(refusing.baseUrl(), DesktopBridge::TestPurchase::Accept).MessageRechange(7, 31, 30);
    EXPECT_EQ(refusing.requests().size(), 1u);
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_gemNumber, 0);
    EXPECT_GE(countInLog("nothing credited"), 1);
}

TEST_F(DesktopHost, PurchaseReportsAreAppendedToTheLog) {
    DesktopBridge b = bridge(closedPortUrl(), DesktopBridge::TestPurchase::Decline);
    b.buyGoods("gem relive", "1", "20");
    // The line break in the name has to become a space, or one report would spread over two lines
    // and break the count below.
    b.useGoods("start\nsprint", "1", "0");
    const std::string log = apptest::readFile(m_writable / DesktopBridge::kPurchaseLog);
    // The search begins at a tab, so the field in front of the action is left unchecked.
    EXPECT_NE(log.find("\tbuy\tgem relive\t1\t20\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tuse\tstart sprint\t1\t0\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST_F(DesktopHost, FeedbackAndAgreementOpenLocalPages) {
    DesktopBridge b = bridge(closedPortUrl(), DesktopBridge::TestPurchase::Decline);
    b.showFeedBackDialog();
    b.OpenUri();
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[0], (m_writable / DesktopBridge::kFeedbackPage).string());
    EXPECT_EQ(m_opened[1], (m_writable / DesktopBridge::kAgreementPage).string());
    EXPECT_NE(apptest::readFile(m_opened[1]).find("test purchases"), std::string::npos);
    // From here the viewer reports failure, and the page's path must then appear in the log. A
    // count of exactly 1 also shows that the earlier, successful opening did not log it.
    m_viewer = false;
    b.OpenUri();
    EXPECT_EQ(countInLog(m_opened[1]), 1) << m_log;
}

TEST_F(DesktopHost, HandsInTheDesktopValues) {
    bridge(closedPortUrl(), DesktopBridge::TestPurchase::Decline).handInValues("9.8.7");
    EntityMgr* r = EntityMgr::instance();
    EXPECT_TRUE(DeviceId::isWellFormed(r->getMacAddress())) << r->getMacAddress();
    EXPECT_EQ(r->getSimCardKind(), 0);
    EXPECT_EQ(r->getQudaoNum(), "0");
    EXPECT_EQ(r->getVersion(), "9.8.7");
    // The bridge points at a closed port, so the value handed in is that of a failed check.
    EXPECT_FALSE(r->getIsNetWorkEnable());
}

TEST_F(DesktopHost, ALocalServerStartsOnlyWhenThePlayerGoesOnline) {
    LoopbackPeer server("{\"ret\":-1}", 404);
    DesktopBridge::Options o;
    o.serverUrl = server.baseUrl();
    o.writableDir = kite::FileUtils::getInstance()->getWritablePath();
    o.testPurchase = DesktopBridge::TestPurchase::Decline;
    int starts = 0;
    // The hook only counts its calls; the peer above is already listening, so the check that
    // follows can succeed.
    o.startServer = [&starts] { ++starts; };
    // With this option set, the start is put off until the network state is asked for.
    o.serverOnDemand = true;
    DesktopBridge b(o);
    // The launch counts the network as usable and starts nothing, not even a check.
    b.handInValues("1.0");
    EXPECT_TRUE(EntityMgr::instance()->getIsNetWorkEnable());
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(server.requests().empty());
    // Going online starts the server, then asks it.
    EXPECT_EQ(b.getNetState(), 1);
    EXPECT_EQ(starts, 1);
    // Exactly one request shows that the launch did not contact the server and that going online
    // asked it once.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(DesktopHost, DeviceIdIsMadeOnceAndKeptPrivate) {
    const std::string dir = m_writable.string();
    const std::string first = DeviceId::loadOrCreate(dir);
    EXPECT_TRUE(DeviceId::isWellFormed(first));
    // The second call has to read the stored id back; a fresh one would make the same device look
    // new at every launch.
    EXPECT_EQ(DeviceId::loadOrCreate(dir), first);
    struct stat st {};
    ASSERT_EQ(stat((m_writable / DeviceId::kFileName).c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type; 0600 lets the owner read and
    // write and nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(DeviceId::generate(), DeviceId::generate());
}

TEST_F(DesktopHost, DamagedDeviceIdIsReplacedAndUnreadableOneIsLeftAlone) {
    apptest::writeFile(m_writable / DeviceId::kFileName, "not an id\n");
    auto damaged = expectErrors("is damaged");
    const std::string replaced = DeviceId::loadOrCreate(m_writable.string());
    EXPECT_TRUE(DeviceId::isWellFormed(replaced));
    // Getting the same id again proves that the replacement was written to the file, and the
    // single log entry below that the second load found it sound.
    EXPECT_EQ(DeviceId::loadOrCreate(m_writable.string()), replaced);
    EXPECT_EQ(countInLog("damaged"), 1);

    // A folder where the file should be cannot be read (even by root): a session-only id.
    std::filesystem::remove(m_writable / DeviceId::kFileName);
    std::filesystem::create_directory(m_writable / DeviceId::kFileName);
    // The first half logged its own error, so the log is emptied to count only what the unreadable
    // case adds.
    clearLog();
    auto unreadable = expectErrors("cannot read");
    const std::string session = DeviceId::loadOrCreate(m_writable.string());
    EXPECT_TRUE(DeviceId::isWellFormed(session));
    EXPECT_EQ(countInLog("cannot read"), 1) << m_log;
    // The folder must still be there: what cannot be read is not deleted or overwritten, unlike
    // the damaged file above.
    EXPECT_TRUE(std::filesystem::is_directory(m_writable / DeviceId::kFileName));
}

TEST(ServerAddress, SplitsTheBaseUrl) {
    EXPECT_EQ(ServerAddress::origin("http://127.0.0.1:8090/v1/user/"), "http://127.0.0.1:8090");
    EXPECT_EQ(ServerAddress::host("http://127.0.0.1:8090/v1/user/"), "127.0.0.1");
    // The brackets around an IPv6 host belong to the URL syntax and are not part of the host.
    EXPECT_EQ(ServerAddress::host("http://[::1]:8090/v1/user/"), "::1");
    // A user name before the @ sign must be dropped, or it would be taken for part of the host.
    EXPECT_EQ(ServerAddress::host("http://user@localhost/v1/user/"), "localhost");
    EXPECT_EQ(ServerAddress::origin("no scheme"), "");
    EXPECT_TRUE(ServerAddress::isLoopbackHost("127.0.0.2"));
    // The second loopback check is a name that merely begins like a loopback address. Comparing
    // the prefix alone would accept it, so the whole text has to be a numeric address.
    EXPECT_FALSE(ServerAddress::isLoopbackHost("127.example.com"));
    EXPECT_FALSE(ServerAddress::isLoopbackHost("10.0.0.1"));
}

}  // namespace
