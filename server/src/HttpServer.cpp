#include "HttpServer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace skyserver {

HttpServer::HttpServer(GameServer& game)
    : m_game(game), m_http(std::make_unique<httplib::Server>()) {
    m_http->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    m_http->set_keep_alive_max_count(1'000'000);
    m_http->set_keep_alive_timeout(5);
    m_http->set_read_timeout(5);
    m_http->set_write_timeout(5);
    m_http->set_payload_max_length(GameServer::kMaxBodyBytes);
    m_http->set_tcp_nodelay(true);
    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
        const HttpReply reply = m_game.handle({req.method, req.target, req.remote_addr, req.body});
        res.status = reply.status;
        res.set_header("Cache-Control", "no-store");
        res.set_content(reply.body, "application/json; charset=utf-8");
    };
    // Every request is answered here, before httplib's own routing: no redirects, no static
    // files, one parser for the query. The one exception is a POST to the admin path, whose
    // form body httplib reads only after this stage; it goes through the route below.
    m_http->set_pre_routing_handler([answer](const httplib::Request& req, httplib::Response& res) {
        if (req.method == "POST" && req.path.rfind("/admin/", 0) == 0) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        answer(req, res);
        return httplib::Server::HandlerResponse::Handled;
    });
    m_http->Post(R"(/admin/.*)", answer);
}

HttpServer::~HttpServer() = default;

bool HttpServer::bind(const std::string& host, int port) {
    if (port == 0) {
        m_port = m_http->bind_to_any_port(host);
        return m_port > 0;
    }
    if (!m_http->bind_to_port(host, port))
        return false;
    m_port = port;
    return true;
}

bool HttpServer::run() {
    return m_http->listen_after_bind();
}

void HttpServer::stop() {
    m_http->stop();
}

void HttpServer::waitUntilReady(const std::atomic<bool>& giveUp) const {
    while (!m_http->is_running() && !giveUp.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace skyserver
