// What the server client puts on the wire, as a server on 127.0.0.1 receives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestUtil.h"
#include "core/EntityMgr.h"
#include "host/HostBridge.h"
#include "kite/kite.h"
#include "server/Login.h"

using namespace nettest;

namespace {

/// Records the host reports the client makes.
class RecordingHost : public HostBridge {
public:
    int getNetState() override { return 1; }
    void sendIp(const std::string& ip) override { calls.push_back("ip " + ip); }
    void MessageRechange(int, int, int) override {}
    void buyGoods(const std::string& n, const std::string& c, const std::string& p) override {
        calls.push_back("buy " + n + " " + c + " " + p);
    }
    void useGoods(const std::string& n, const std::string& c, const std::string& p) override {
        calls.push_back("use " + n + " " + c + " " + p);
    }
    void showFeedBackDialog() override {}
    void OpenUri() override {}
    std::vector<std::string> calls;
};

}  // namespace

TEST(UrlEncode, KeepsUnreservedBytesAndEncodesTheRestOnce) {
    struct Case {
        std::string in, out;
    };
    // A space becomes '+', so a literal '+' has to come out as %2B or a decoder would read it as a
    // space; '%' becomes %25 for the same reason. The row with the zero byte gives its length,
    // since a string made from the bare literal would end at the zero and be empty.
    const std::vector<Case> cases{
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a+b"},
        {"a b\xE4\xB8\xAD", "a+b%E4%B8%AD"},
        {"1&utoken=X#", "1%26utoken%3DX%23"},
        {"%+", "%25%2B"},
        {std::string("\0\x7f", 2), "%00%7F"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Login::UrlEncode(c.in), c.out) << c.in;
    // Digits give way to upper-case letters between 9 and 10, so byte 0xE4 splits into 14 and 4
    // and is written as %E4.
    EXPECT_EQ(Login::ToHex(0), '0');
    EXPECT_EQ(Login::ToHex(9), '9');
    EXPECT_EQ(Login::ToHex(10), 'A');
    EXPECT_EQ(Login::ToHex(15), 'F');
}

TEST(LoginRequests, ArriveSortedAndEncodedOnce) {
    LoopbackServer server;
    startWorld(server.baseUrl());
    RecordingHost host;
    HostBridge::install(&host);
    EntityMgr* registry = EntityMgr::instance();
    registry->setQudaoNum("0");
    registry->m_fightID = 12;
    Login& login = registry->LoginHwnd();

    login.sendLoginRequest(" abc ");
    login.sendSetNameRequest("T", "a b\xE4\xB8\xAD");
    // The outer spaces must be gone on arrival, while '&' and '=' are escaped, so the text stays
    // one phone value and adds no second utoken.
    login.sendDuihuafeiRequest("T", " 1&utoken=X ");
    login.sendMailRewardRequest("T", -5);
    login.sendGameOverRequest("T", 1560, 130, 0, 1, 5230);
    // Keys ascend within each target, whatever the argument order: 1560 arrives last but one as
    // record, and fightID=12 is the m_fightID set above.
    const std::vector<std::string> expected{
        "/v1/user/login?channelID=0&mac=abc",
        "/v1/user/modify_user_profile?id=a+b%E4%B8%AD&utoken=T",
        "/v1/user/charge_exchange?phone=1%26utoken%3DX&utoken=T",
        "/v1/user/get_system_info_reward?item_id=-5&utoken=T",
        "/v1/user/game_over?fightID=12&gold=130&item0_count=0&item1_count=1&item2_count=0&"
        "maxRange=5230&record=1560&utoken=T",
    };
    // Has to be an ASSERT, because the loop below indexes hits by the expected count.
    ASSERT_TRUE(pumpUntil([&] { return server.hits().size() == expected.size(); }, 10));
    const auto hits = server.hits();
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(hits[i].target, expected[i]);
    // The run's results were reported to the host before the request went out.
    const std::vector<std::string> reports{"buy huo_li_qianghua 0 50", "buy addHp 1 200",
                                           "buy reLive 0 200"};
    // The host keeps "ip" and "use" calls in the same list, so just the "buy " entries are
    // compared, in the order they came.
    std::vector<std::string> buys;
    for (const std::string& call : host.calls) {
        if (call.rfind("buy ", 0) == 0)
            buys.push_back(call);
    }
    EXPECT_EQ(buys, reports);
    HostBridge::install(nullptr);
    stopWorld();
}
