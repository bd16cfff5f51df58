// The HTTP queue against a recording server on 127.0.0.1: order and pacing of transfers,
// failures of every kind, aborts, and a clean stop.
#include <gtest/gtest.h>

#include <string>

#include "NetTestUtil.h"
#include "host/ServerAddress.h"
#include "kite/kite.h"
#include "net/HttpProxy.h"

using namespace nettest;

namespace {

// Requests go through the real queue and its worker to a small server on the loopback address,
// which records what arrives and answers as each test tells it. Replies come back only while the
// director steps, so pumpUntil both waits and delivers, and the tests that need an undelivered
// reply simply do not step. The server's hits show what was transferred, the sink's entries what
// was called back; comparing the two is how most cases are decided. The server is a member, so it
// is there before SetUp starts the queue and goes only after TearDown has stopped it.
class HttpProxyTest : public ::testing::Test {
protected:
    void SetUp() override { startWorld(m_server.baseUrl()); }
    void TearDown() override { stopWorld(); }

    // The endpoint carries its own question mark, since the parameters are appended straight after
    // it. The same text comes back with the reply, which is how tests tell replies apart.
    void send(ReplySink& sink, const char* endpoint,
              std::map<std::string, std::string> params = {}) {
        net::HttpProxy::instance()->sendRequest(net::REQUEST_LOGIN_SERVER, &sink,
                                                net::httpresponse_selector(&ReplySink::onReply),
                                                params, const_cast<char*>(endpoint));
    }

    LoopbackServer m_server;
};

// Positive when b is the later moment.
double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

TEST_F(HttpProxyTest, ParametersGoOutInKeyOrderAsGiven) {
    ReplySink sink;
    // The map sorts its keys by byte value, B = 66, _ = 95, a = 97, b = 98, whatever order they
    // are written in here.
    send(sink, "x?", {{"b", "2"}, {"a", "1"}, {"B", "3"}, {"_", "4"}});
    send(sink, "empty?");
    ASSERT_TRUE(pumpUntil([&] { return sink.got.size() == 2; }, 6));
    const auto hits = m_server.hits();
    ASSERT_EQ(hits.size(), 2u);
    // Byte order: upper case, then "_", then lower case.
    EXPECT_EQ(hits[0].target, "/v1/user/x?B=3&_=4&a=1&b=2");
    EXPECT_EQ(hits[1].target, "/v1/user/empty?");
    EXPECT_EQ(sink.got[0].endpoint, "x?");
    EXPECT_TRUE(sink.got[0].ok);
}

TEST_F(HttpProxyTest, APostCarriesItsBodyByteForByteInTheQueuesOrder) {
    ReplySink sink;
    // Every byte value, NUL included, and more than a pipe or a socket buffer holds at once.
    std::string bytes;
    // 7 and 256 share no factor, so each run of 256 bytes holds every value once (0, 7, 14 and so
    // on). 102400 bytes make 400 such runs.
    for (int i = 0; i < 100 * 1024; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    // A plain request goes first, to show that a post waits its turn in the same queue.
    send(sink, "before?");
    net::HttpProxy::instance()->sendPost(&sink, net::httpresponse_selector(&ReplySink::onReply),
                                         {{"fightID", "12"}, {"utoken", "T"}}, bytes,
                                         const_cast<char*>("replay?"));
    ASSERT_TRUE(pumpUntil([&] { return sink.got.size() == 2; }, 6));
    const auto hits = m_server.hits();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].method, "GET");
    EXPECT_EQ(hits[1].method, "POST");
    EXPECT_EQ(hits[1].target, "/v1/user/replay?fightID=12&utoken=T");
    EXPECT_NE(hits[1].headers.find("Content-Type: application/octet-stream"), std::string::npos);
    EXPECT_EQ(hits[1].headers.find("Expect:"), std::string::npos);  // no wait for a go-ahead
    EXPECT_EQ(hits[1].body, bytes);
    EXPECT_EQ(sink.got[1].endpoint, "replay?");
    EXPECT_TRUE(sink.got[1].ok);
}

TEST_F(HttpProxyTest, TwoRequestsOfOneFrameGoAboutASecondApartAndArriveInOrder) {
    ReplySink sink;
    // The body depends on the address asked for, so the numbers checked below prove that each
    // reply belongs to its own request, not merely that two replies came.
    m_server.setResponder([](const std::string& target) {
        LoopbackServer::Reply r;
        r.body = target.find("first") != std::string::npos ? "{\"n\":1}" : "{\"n\":2}";
        return r;
    });
    send(sink, "first?");
    send(sink, "second?");
    ASSERT_TRUE(pumpUntil([&] { return sink.got.size() == 2; }, 6));
    const auto hits = m_server.hits();
    ASSERT_EQ(hits.size(), 2u);
    const double gap = secondsBetween(hits[0].at, hits[1].at);
    // The gap is measured where the requests arrive. The lower limit sits a little under a second
    // to allow for uneven timing.
    EXPECT_GT(gap, 0.9);
    EXPECT_LT(gap, 2.0);
    EXPECT_EQ(sink.got[0].reply["n"].asInt(), 1);
    EXPECT_EQ(sink.got[1].reply["n"].asInt(), 2);
}

TEST_F(HttpProxyTest, FailuresArriveOnceWithOkFalse) {
    struct Case {
        const char* endpoint;
        int status;
        std::string body;
        bool ok;
    };
    // The status is judged before the content: 404 and 500 fail although their JSON is fine. With
    // status 200 the body still has to parse and keep within limits. The huge one is valid JSON
    // but four bytes over kMaxBodyBytes, because of its brackets and quotes; the deep one is
    // 100000 arrays inside one another.
    const std::vector<Case> cases{
        {"good?", 200, "{\"ret\":0}", true},
        {"missing?", 404, "{\"ret\":0}", false},
        {"broken?", 500, "{\"ret\":0}", false},
        {"empty?", 200, "", false},
        {"garbage?", 200, "<html>", false},
        {"huge?", 200, "[\"" + std::string(net::TRequestData::kMaxBodyBytes, 'x') + "\"]", false},
        {"deep?", 200, std::string(100000, '[') + std::string(100000, ']'), false},
    };
    // The table is captured by copy because the server, which keeps the responder, outlives this
    // function's local variables.
    m_server.setResponder([cases](const std::string& target) {
        for (const Case& c : cases) {
            // The leading slash ties the match to the start of the endpoint's name.
            if (target.find(std::string("/") + c.endpoint) != std::string::npos)
                return LoopbackServer::Reply{c.status, c.body, false};
        }
        return LoopbackServer::Reply{};
    });
    ReplySink sink;
    for (const Case& c : cases)
        send(sink, c.endpoint);
    // Seven requests about a second apart need some seven seconds, hence the longer limit.
    ASSERT_TRUE(pumpUntil([&] { return sink.got.size() == cases.size(); }, 15));
    // Every task is called back once; nothing else is pending.
    pumpUntil([] { return false; }, 0.2);
    ASSERT_EQ(sink.got.size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endpoint);
        // Counted per endpoint, since a total of seven could also come from one reply given twice
        // and another lost.
        int seen = 0;
        for (const auto& g : sink.got) {
            if (g.endpoint == c.endpoint) {
                ++seen;
                EXPECT_EQ(g.ok, c.ok);
            }
        }
        EXPECT_EQ(seen, 1);
    }
}

TEST_F(HttpProxyTest, AServerThatNeverAnswersGivesOneFailureAfterTenSeconds) {
    // The last field makes the server take the request and hold it without an answer.
    m_server.setReply({200, "", true});
    ReplySink sink;
    const auto start = Clock::now();
    send(sink, "silent?");
    ASSERT_TRUE(pumpUntil([&] { return !sink.got.empty(); }, 15));
    const double took = secondsBetween(start, sink.got[0].at);
    // The limits lie around the ten-second time-out; the upper one leaves room for the worker's
    // pace and the delivery by the director.
    EXPECT_GT(took, 9.5);
    EXPECT_LT(took, 13.0);
    EXPECT_FALSE(sink.got[0].ok);
    pumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(sink.got.size(), 1u);
}

TEST_F(HttpProxyTest, AnAbortedTaskIsNeitherTransferredNorCalledBack) {
    // A first reply puts the worker into its pause after the pass, so the next two requests
    // are still queued when the abort comes.
    ReplySink warmUp;
    send(warmUp, "warm?");
    ASSERT_TRUE(pumpUntil([&] { return !warmUp.got.empty(); }, 6));
    ReplySink dropped, kept;
    send(dropped, "dropped?");
    send(kept, "kept?");
    // Aborting goes by the receiving object, so the request of the other sink stays queued.
    net::HttpProxy::instance()->abortRequest(&dropped);
    ASSERT_TRUE(pumpUntil([&] { return !kept.got.empty(); }, 6));
    // Longer than the pause between two transfers, so a dropped request that was still queued
    // would have gone out by now and shown up in the hits.
    pumpUntil([] { return false; }, 1.2);
    EXPECT_TRUE(dropped.got.empty());
    const auto hits = m_server.hits();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].target, "/v1/user/kept?");
}

TEST_F(HttpProxyTest, ATaskAbortedDuringItsTransferIsNotCalledBack) {
    // The owner of a request may go away while the worker is transferring it: the reply must
    // then be dropped, or it would reach a dead object.
    m_server.setReply({200, "", true});
    ReplySink sink;
    send(sink, "slow?");
    // Once the server has recorded the request, the transfer is certainly under way, and the abort
    // falls in the middle of it.
    ASSERT_TRUE(pumpUntil([&] { return m_server.hits().size() == 1; }, 6));
    net::HttpProxy::instance()->abortRequest(&sink);
    // The server never answers, so the wait has to be longer than the ten-second time-out that may
    // end the transfer.
    ASSERT_TRUE(pumpUntil([] { return !net::HttpProxy::instance()->isBusy(); }, 15));
    pumpUntil([] { return false; }, 0.2);
    EXPECT_TRUE(sink.got.empty());
}

TEST_F(HttpProxyTest, AReplyAbortedAfterItsTransferIsNotCalledBack) {
    ReplySink sink;
    send(sink, "late?");
    // Wait until the transfer is done but not delivered: the director does not step here.
    const auto end = Clock::now() + std::chrono::seconds(5);
    // The queue is only polled here. A call to pumpUntil would step the director and deliver the
    // reply before it could be aborted.
    while (net::HttpProxy::instance()->pendingReplies() == 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(net::HttpProxy::instance()->pendingReplies(), 1u);
    net::HttpProxy::instance()->abortRequest(&sink);
    pumpUntil([] { return false; }, 0.2);
    EXPECT_TRUE(sink.got.empty());
    EXPECT_EQ(net::HttpProxy::instance()->pendingReplies(), 0u);
}

TEST_F(HttpProxyTest, OnlyHttpAndHttpsAreFetched) {
    EXPECT_TRUE(net::HttpProxy::isUsableBaseUrl("http://127.0.0.1:8090/v1/user/"));
    EXPECT_TRUE(net::HttpProxy::isUsableBaseUrl("https://example.org/game/v1/user/"));
    EXPECT_FALSE(net::HttpProxy::isUsableBaseUrl("file:///etc/v1/user/"));
    // Differs from the first address only in the missing slash at the end, which is required
    // because the endpoint is appended directly.
    EXPECT_FALSE(net::HttpProxy::isUsableBaseUrl("http://127.0.0.1:8090/v1/user"));
    ServerAddress::set("file:///etc/");
    ReplySink sink;
    send(sink, "passwd?");
    ASSERT_TRUE(pumpUntil([&] { return !sink.got.empty(); }, 5));
    // A refused address is reported like any other failure, through the callback and with a null
    // reply, so the caller is not left waiting.
    EXPECT_FALSE(sink.got[0].ok);
    EXPECT_TRUE(sink.got[0].reply.isNull());
}

TEST_F(HttpProxyTest, AnUnknownKindIsReportedAndDropped) {
    std::string log;
    kite::setLogCapture(&log);
    ReplySink sink;
    // The value 3 is cast in because it is not a kind the queue accepts. This form of the call
    // takes the parameters as one ready string.
    net::HttpProxy::instance()->sendRequest(static_cast<net::RequestType>(3), &sink,
                                            net::httpresponse_selector(&ReplySink::onReply),
                                            std::string("a=1"), const_cast<char*>("x?"));
    // The capture points at a local string, so it is ended before the checks, where a failing
    // assertion could leave the function.
    kite::setLogCapture(nullptr);
    EXPECT_NE(log.find("the first argument must be RequestType."), std::string::npos);
    EXPECT_EQ(net::HttpProxy::instance()->pendingRequests(), 0u);
}

TEST_F(HttpProxyTest, FailureLogsNameTheEndpointOnly) {
    m_server.setReply({500, "{}", false});
    std::string log;
    kite::setLogCapture(&log);
    ReplySink sink;
    // The token travels in the request's address, so a log line quoting that address would give it
    // away along with the host.
    send(sink, "modify_user_profile?", {{"utoken", "SECRETTOKEN"}, {"id", "me"}});
    ASSERT_TRUE(pumpUntil([&] { return !sink.got.empty(); }, 5));
    kite::setLogCapture(nullptr);
    EXPECT_NE(log.find("modify_user_profile?"), std::string::npos);
    EXPECT_EQ(log.find("SECRETTOKEN"), std::string::npos);
    EXPECT_EQ(log.find("127.0.0.1"), std::string::npos);
}

TEST_F(HttpProxyTest, DestroyingTheQueueStopsTheWorkerAndFreesQueuedTasks) {
    ReplySink sink;
    // Five requests at about one a second would keep the worker busy for several seconds. Stopping
    // within half a second shows that it neither works off the queue nor sleeps out its pause.
    for (int i = 0; i < 5; ++i)
        send(sink, "queued?");
    // Let the first transfer happen so the worker is in its pause.
    pumpUntil([&] { return !m_server.hits().empty(); }, 3);
    const auto start = Clock::now();
    net::HttpProxy::destroyInstance();
    EXPECT_LT(secondsBetween(start, Clock::now()), 0.5);
    // instance() would make a new queue at this point; instanceIfAny() only looks.
    EXPECT_EQ(net::HttpProxy::instanceIfAny(), nullptr);
    // A second queue starts cleanly after the first.
    net::HttpProxy::instance()->run();
    send(sink, "again?");
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The sink is the one used before the stop and may already hold a reply from the first
            // queue, so the new one is looked for by name instead of by count.
            for (const auto& g : sink.got) {
                if (g.endpoint == "again?")
                    return true;
            }
            return false;
        },
        5));
}

TEST_F(HttpProxyTest, EachFrameDeliversAtMostOneSuccessAndOneFailure) {
    m_server.setResponder([](const std::string& target) {
        if (target.find("/bad") != std::string::npos)
            return LoopbackServer::Reply{404, "{}", false};
        return LoopbackServer::Reply{};
    });
    ReplySink sink;
    send(sink, "good1?");
    send(sink, "bad1?");
    send(sink, "good2?");
    send(sink, "bad2?");
    // All four are transferred while the director stands still.
    const auto end = Clock::now() + std::chrono::seconds(8);
    // The director is not stepped in this loop, so all four replies pile up and the two frames
    // below can be checked one by one.
    while (net::HttpProxy::instance()->pendingReplies() < 4 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(net::HttpProxy::instance()->pendingReplies(), 4u);
    // The first frame takes the oldest success and the oldest failure, good1 and bad1, and leaves
    // the other two for the next.
    kite::Director::getInstance()->mainLoop();
    ASSERT_EQ(sink.got.size(), 2u);
    EXPECT_EQ(sink.got[0].endpoint, "good1?");
    EXPECT_EQ(sink.got[1].endpoint, "bad1?");
    kite::Director::getInstance()->mainLoop();
    ASSERT_EQ(sink.got.size(), 4u);
    EXPECT_EQ(sink.got[2].endpoint, "good2?");
    EXPECT_EQ(sink.got[3].endpoint, "bad2?");
    EXPECT_FALSE(net::HttpProxy::instance()->isBusy());
}

TEST_F(HttpProxyTest, ShuttingDownAbortsATransferInProgressAtOnce) {
    // Quitting while the server holds a request: the queue does not wait for its time-out.
    m_server.setReply({200, "", true});
    ReplySink sink;
    send(sink, "hung?");
    ASSERT_TRUE(pumpUntil([&] { return m_server.hits().size() == 1; }, 6));
    ASSERT_TRUE(net::HttpProxy::instance()->isBusy());
    const auto start = Clock::now();
    // The limit of three seconds is well below the ten-second time-out, so passing it means the
    // transfer was broken off, not waited for.
    net::HttpProxy::destroyInstance();
    // libcurl looks at its progress hook about once a second while nothing arrives.
    EXPECT_LT(secondsBetween(start, Clock::now()), 3.0);
    EXPECT_TRUE(sink.got.empty());
}

TEST_F(HttpProxyTest, ScriptedNothingLeavesAndTheScriptedRepliesArriveAtTheNextDispatch) {
    net::HttpProxy* proxy = net::HttpProxy::instance();
    proxy->setScripted(true);
    ReplySink sink;
    send(sink, "first?");
    proxy->sendPost(&sink, net::httpresponse_selector(&ReplySink::onReply), {}, "bytes",
                    const_cast<char*>("post?"));
    // In scripted mode both kinds of request are left out of the queue, so the worker has nothing
    // to send.
    EXPECT_EQ(proxy->pendingRequests(), 0u);
    // A scripted reply names the receiver, the endpoint and whether it succeeded; the last text is
    // the JSON body on success and the error message on failure. It waits for the next step of the
    // director, like a real one.
    proxy->script(&sink, net::httpresponse_selector(&ReplySink::onReply),
                  const_cast<char*>("first?"), true, R"({"n":1})");
    proxy->script(&sink, net::httpresponse_selector(&ReplySink::onReply),
                  const_cast<char*>("first?"), false, "Failed to connect");
    EXPECT_TRUE(sink.got.empty());
    kite::Director::getInstance()->mainLoop();
    ASSERT_EQ(sink.got.size(), 2u);  // both in one step, in order
    EXPECT_TRUE(sink.got[0].ok);
    EXPECT_EQ(sink.got[0].reply["n"].asInt(), 1);
    EXPECT_EQ(sink.got[0].endpoint, "first?");
    EXPECT_FALSE(sink.got[1].ok);
    // A second long enough for the worker to have sent anything it had.
    pumpUntil([] { return false; }, 1.5);
    // Neither the request nor the post reached the server, although it was running and reachable
    // all along.
    EXPECT_TRUE(m_server.hits().empty());
    EXPECT_EQ(sink.got.size(), 2u);
    proxy->setScripted(false);
}
