#pragma once
// The HTTP transport: cpp-httplib with a worker pool large enough for 64 keep-alive
// connections at once; every request goes to GameServer::handle.

#include <atomic>
#include <memory>
#include <string>

#include "GameServer.h"

namespace httplib {
class Server;
}

namespace skyserver {

class HttpServer {
public:
    explicit HttpServer(GameServer& game);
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

    static constexpr size_t kWorkerThreads = 80;

private:
    GameServer& m_game;
    std::unique_ptr<httplib::Server> m_http;
    int m_port = 0;
};

}  // namespace skyserver
