#include "ConsoleServer.h"

#include <httplib.h>

#include <thread>

namespace skyserver {

ConsoleServer::ConsoleServer(GameServer& game)
    : m_game(game), m_http(std::make_unique<httplib::Server>()) {
    m_http->set_payload_max_length(GameServer::kMaxBodyBytes);
    m_http->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_content(m_game.metrics().prometheusText(), "text/plain; version=0.0.4");
    });
}

ConsoleServer::~ConsoleServer() = default;

bool ConsoleServer::bind(const std::string& host, int port) {
    if (!GameServer::isLoopback(host) && host != "localhost")
        return false;
    if (port == 0) {
        m_port = m_http->bind_to_any_port(host);
    } else if (m_http->bind_to_port(host, port)) {
        m_port = port;
    }
    return m_port > 0;
}

bool ConsoleServer::run() {
    return m_http->listen_after_bind();
}

void ConsoleServer::stop() {
    m_http->stop();
}

void ConsoleServer::waitUntilReady(const std::atomic<bool>& giveUp) const {
    while (!m_http->is_running() && !giveUp.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace skyserver
