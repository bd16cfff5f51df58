// Clients that are slow on purpose: idle sockets, requests sent a byte at a time, bodies where
// none belong. None of them may hold the server from the others, nor from stopping.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ServerHarness.h"

namespace skyserver::test {
namespace {

using namespace std::chrono_literals;

void sendAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

/// Everything the server sends until it closes the connection, or nullopt when it is still
/// open after `wait`.
std::optional<std::string> readUntilClosed(int fd, std::chrono::milliseconds wait) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return got;
        got.append(buf, static_cast<size_t>(n));
    }
}

TEST(SlowClients, HundredsOfIdleAndDrippingConnectionsDoNotStarveTheOthers) {
    // Limits longer than the clients' patience: only room for everyone serves them in time.
    ServerHarness server({}, {}, HttpLimits{10000ms, 10000ms});
    std::vector<int> idle;
    for (int i = 0; i < 150; ++i)
        idle.push_back(connectTo(server.port()));
    Drippers drippers(server.port(), 150, 50ms);
    std::this_thread::sleep_for(200ms);  // every slow socket is in by now
    for (int i = 0; i < 20; ++i) {
        httplib::Client c("127.0.0.1", server.port());
        c.set_read_timeout(5, 0);
        c.set_connection_timeout(5, 0);
        const auto res =
            c.Get(("/v1/user/login?channelID=0&mac=busy-" + std::to_string(i)).c_str());
        ASSERT_TRUE(res) << "request " << i << " was not served";
        EXPECT_EQ(res->status, 200);
    }
    for (int fd : idle)
        ::close(fd);
}

TEST(SlowClients, ARequestIsCutAtItsDeadlineAndAConnectionAtItsIdleLimit) {
    ServerHarness server({}, {}, HttpLimits{300ms, 500ms});
    {
        // A byte every 100 ms would pass any per-read time-out for minutes.
        Drippers dripper(server.port(), 1, 100ms);
        EXPECT_TRUE(readUntilClosed(dripper.fds()[0], 3000ms)) << "the dripping request lives on";
    }
    const int idle = connectTo(server.port());
    EXPECT_TRUE(readUntilClosed(idle, 3000ms)) << "the idle connection lives on";
    ::close(idle);
    // A client that keeps to the limits is served on one connection, request after request.
    httplib::Client c("127.0.0.1", server.port());
    c.set_keep_alive(true);
    for (int i = 0; i < 3; ++i) {
        const auto res = c.Get("/v1/user/login?channelID=0&mac=steady");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
}

TEST(SlowClients, StopEndsAtOnceWithDrippingClientsConnected) {
    auto server = std::make_unique<ServerHarness>();
    Drippers drippers(server->port(), 50, 100ms);
    std::this_thread::sleep_for(200ms);
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        server.reset();
        stopped = true;
    });
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (!stopped && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(stopped) << "stop waits for the dripping clients";
    stopper.join();
}

TEST(SlowClients, ListensWithABacklogForBurstsOfNewConnections) {
    ServerHarness server;
    EXPECT_GE(server.http().backlog(), HttpServer::kListenBacklog);
}

TEST(SlowClients, ABodyOnAGameRequestIsRefusedAndNeverRunsAsTheNextRequest) {
    ServerHarness server;
    const std::string hidden =
        "GET /v1/user/login?channelID=0&mac=smuggled HTTP/1.1\r\nHost: a\r\n\r\n";
    for (const std::string method : {"GET", "POST"}) {
        const int fd = connectTo(server.port());
        sendAll(fd, method +
                        " /v1/user/login?channelID=0&mac=first HTTP/1.1\r\nHost: a\r\n"
                        "Content-Length: " +
                        std::to_string(hidden.size()) + "\r\n\r\n" + hidden);
        const auto got = readUntilClosed(fd, 3000ms);
        ::close(fd);
        ASSERT_TRUE(got) << method;
        EXPECT_EQ(got->rfind(method == "GET" ? "HTTP/1.1 400" : "HTTP/1.1 405", 0), 0u) << *got;
        EXPECT_EQ(got->find("HTTP/1.1", 1), std::string::npos) << "a second reply: " << *got;
    }
    auto st = server.db().prepare("SELECT count(*) FROM players WHERE device_id IS NOT NULL");
    st.step();
    EXPECT_EQ(st.integer(0), 0);
}

TEST(SlowClients, APostToTheAdminPathWithoutALengthIsRefusedAtOnce) {
    ServerHarness server(ServerOptions{true, {}, false});
    const int fd = connectTo(server.port());
    sendAll(fd, "POST /admin/advance_clock?seconds=60 HTTP/1.1\r\nHost: a\r\n\r\n");
    const auto got = readUntilClosed(fd, 2000ms);
    ::close(fd);
    ASSERT_TRUE(got) << "the server waits for a body of unknown length";
    EXPECT_EQ(got->rfind("HTTP/1.1 411", 0), 0u) << *got;
    // With a length the same request is served.
    EXPECT_EQ(server.raw("POST", "/admin/advance_clock?seconds=60").status, 200);
}

}  // namespace
}  // namespace skyserver::test
