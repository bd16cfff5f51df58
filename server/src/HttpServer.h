#pragma once
// The HTTP transport: cpp-httplib's parser with connections of our own. Each connection holds
// a thread while it lasts, so it gets bounded: the wait for its next request (idle) and each
// request as a whole, from its first byte to its reply; the threads grow on demand to many
// more than the slow clients a few hundred sockets can make. On stop every open connection is
// shut down, so the server ends at once even with clients that never finish a request.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "GameServer.h"

namespace skyserver {

struct HttpLimits {
    std::chrono::milliseconds idle{5000};      // waiting for a connection's next request
    std::chrono::milliseconds request{10000};  // one request, first byte to reply written
    size_t connections = 2048;                 // served at once; later ones wait their turn
};

class HttpServer {
public:
    explicit HttpServer(GameServer& game, HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds host:port (port 0 picks a free one); false if that fails.
    bool bind(const std::string& host, int port);
    int port() const { return m_port; }
    /// Serves until stop(); returns false if the listener failed.
    bool run();
    void stop();
    /// Blocks until run() is accepting connections or `giveUp` becomes true.
    void waitUntilReady(const std::atomic<bool>& giveUp) const;
    /// The listening socket's backlog as the kernel keeps it (0 before bind).
    int backlog() const;

    // The library's own is 5: every burst of new connections would overflow it.
    static constexpr int kListenBacklog = 1024;

private:
    class Transport;
    GameServer& m_game;
    std::unique_ptr<Transport> m_http;
    int m_port = 0;
};

}  // namespace skyserver
