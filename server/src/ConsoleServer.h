#pragma once
// The operator's own listen address, apart from the game's: `GET /metrics` for a monitoring
// system. It is only ever bound to a loopback address.

#include <atomic>
#include <memory>
#include <string>

#include "GameServer.h"

namespace httplib {
class Server;
}

namespace skyserver {

class ConsoleServer {
public:
    explicit ConsoleServer(GameServer& game);
    ~ConsoleServer();
    ConsoleServer(const ConsoleServer&) = delete;
    ConsoleServer& operator=(const ConsoleServer&) = delete;

    /// Binds host:port (port 0 picks a free one); false if that fails.
    bool bind(const std::string& host, int port);
    int port() const { return m_port; }
    /// Serves until stop().
    bool run();
    void stop();
    void waitUntilReady(const std::atomic<bool>& giveUp) const;

private:
    GameServer& m_game;
    std::unique_ptr<httplib::Server> m_http;
    int m_port = 0;
};

}  // namespace skyserver
