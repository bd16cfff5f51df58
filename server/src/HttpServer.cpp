#include "HttpServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <thread>

#include "ConnectionPool.h"
#include "ConnectionStream.h"
#include "QueryString.h"
#include "Replays.h"

namespace skyserver {

namespace {

// Set by the request's handler when the connection must end after its reply: a body the
// library did not read would otherwise be taken for the next request.
thread_local bool t_closeAfterReply = false;

constexpr size_t kRequestsPerConnection = 1'000'000;

bool hasBody(const httplib::Request& req) {
    return req.has_header("Transfer-Encoding") ||
           (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
}

/// True when the declared body length is a plain number no larger than `limit`.
bool lengthWithin(const httplib::Request& req, size_t limit) {
    const std::string value = req.get_header_value("Content-Length");
    const auto n = parseDecimal(value, 0, static_cast<int64_t>(limit));
    return n.has_value();
}

}  // namespace

class HttpServer::Transport : public httplib::Server {
public:
    Transport(HttpLimits limits, Metrics& metrics) : m_limits(limits), m_metrics(metrics) {
        new_task_queue = [this] { return new ConnectionPool(m_limits.connections); };
    }

    bool widenBacklog() { return ::listen(svr_sock_, kListenBacklog) == 0; }

    int backlog() const {
        tcp_info info{};
        socklen_t len = sizeof info;
        if (getsockopt(svr_sock_, IPPROTO_TCP, TCP_INFO, &info, &len) != 0)
            return 0;
        return static_cast<int>(info.tcpi_sacked);  // a listener's maximum backlog
    }

    /// Shuts every open connection down: blocked reads and waits return at once.
    void closeConnections() {
        std::lock_guard lock(m_openMutex);
        m_closing = true;
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
    }

private:
    bool process_and_close_socket(socket_t sock) override {
        if (open(sock)) {
            ConnectionStream stream(sock, m_limits.request);
            bool closed = false;
            for (size_t served = 0; !closed && stream.awaitRequest(m_limits.idle); ++served) {
                t_closeAfterReply = false;
                const bool last = served + 1 == kRequestsPerConnection;
                if (!process_request(stream, last, closed, nullptr))
                    break;
                closed = closed || last || t_closeAfterReply;
            }
            forget(sock);
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return true;
    }

    bool open(int fd) {
        std::lock_guard lock(m_openMutex);
        if (m_closing)
            return false;
        m_open.insert(fd);
        m_metrics.connectionOpened();
        return true;
    }

    void forget(int fd) {
        std::lock_guard lock(m_openMutex);
        m_open.erase(fd);
        m_metrics.connectionClosed();
    }

    const HttpLimits m_limits;
    Metrics& m_metrics;
    std::mutex m_openMutex;  // the descriptors are closed only after they leave m_open
    std::set<int> m_open;
    bool m_closing = false;
};

HttpServer::HttpServer(GameServer& game, HttpLimits limits)
    : m_game(game), m_http(std::make_unique<Transport>(limits, game.metrics())) {
    // The largest body taken is a replay's; GameServer holds every other body to its own limit.
    m_http->set_payload_max_length(Replays::kMaxBytes);
    m_http->set_tcp_nodelay(true);
    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
        const HttpReply reply = m_game.handle(
            {req.method, req.target, req.remote_addr, req.body, req.get_header_value("X-Real-IP")});
        res.status = reply.status;
        res.set_header("Cache-Control", "no-store");
        res.set_content(reply.body, "application/json; charset=utf-8");
    };
    auto refuse = [](httplib::Response& res, int status) {
        res.status = status;
        res.set_header("Connection", "close");
        res.set_content("{\"ret\":-1}", "application/json; charset=utf-8");
        t_closeAfterReply = true;
    };
    // Every request is answered here, before httplib's own routing: no redirects, no static
    // files, one parser for the query. The exceptions are a POST to the admin path and the
    // replay upload, whose bodies httplib reads only after this stage; they go through the
    // routes below.
    m_http->set_pre_routing_handler(
        [answer, refuse](const httplib::Request& req, httplib::Response& res) {
            const bool upload = req.method == "POST" && GameServer::isReplayUpload(req.path);
            const bool adminPost = req.method == "POST" && req.path.rfind("/admin/", 0) == 0;
            const size_t limit = upload ? Replays::kMaxBytes : GameServer::kMaxBodyBytes;
            if ((adminPost || upload) && !req.has_header("Content-Length")) {
                refuse(res, 411);  // a body without a length would be read until the peer closes
            } else if ((adminPost || upload) && !lengthWithin(req, limit)) {
                refuse(res, 413);  // refused before a byte of it is read
            } else if (adminPost || upload) {
                return httplib::Server::HandlerResponse::Unhandled;
            } else if (hasBody(req)) {
                refuse(res, req.method == "GET" ? 400 : 405);  // game requests carry no body
            } else {
                answer(req, res);
            }
            return httplib::Server::HandlerResponse::Handled;
        });
    m_http->Post(R"(/admin/.*)", answer);
    m_http->Post(R"(.*/v1/user/replay)", answer);
}

HttpServer::~HttpServer() = default;

bool HttpServer::bind(const std::string& host, int port) {
    if (port == 0) {
        m_port = m_http->bind_to_any_port(host);
    } else if (m_http->bind_to_port(host, port)) {
        m_port = port;
    }
    return m_port > 0 && m_http->widenBacklog();
}

int HttpServer::backlog() const {
    return m_http->backlog();
}

bool HttpServer::run() {
    return m_http->listen_after_bind();
}

void HttpServer::stop() {
    m_http->closeConnections();
    m_http->stop();
}

void HttpServer::waitUntilReady(const std::atomic<bool>& giveUp) const {
    while (!m_http->is_running() && !giveUp.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace skyserver
