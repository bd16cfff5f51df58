#pragma once
// The game server without its transport: one request in, one reply out. The HTTP layer
// (HttpServer) and the tests drive it; all state changes go through one serialised database
// connection, one transaction per request.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Clock.h"
#include "Database.h"
#include "Random.h"

namespace skyserver {

struct ServerOptions {
    bool adminLoopback = false;    // answer /admin/... to loopback peers
    std::optional<uint64_t> seed;  // repeatable random draws
    bool verbose = false;          // one log line per request
};

struct HttpRequest {
    std::string method;
    std::string target;  // path and raw query, as received
    std::string peer;    // remote address
    std::string body;
};

struct HttpReply {
    int status = 200;
    std::string body;
};

class GameServer {
public:
    static std::unique_ptr<GameServer> open(const std::string& dbPath, ServerOptions options,
                                            std::string* error);
    HttpReply handle(const HttpRequest& request);
    Clock& clock() { return m_clock; }

    /// True for 127.0.0.0/8 and ::1 (also IPv4-mapped).
    static bool isLoopback(const std::string& address);
    static constexpr size_t kMaxTargetBytes = 4096;
    static constexpr size_t kMaxBodyBytes = 4096;

private:
    GameServer(std::unique_ptr<Database> db, ServerOptions options);
    HttpReply handleGame(const HttpRequest& request, std::string_view name, std::string_view query);
    HttpReply handleAdmin(const HttpRequest& request, std::string_view path,
                          std::string_view query);

    std::mutex m_mutex;  // guards m_db
    std::unique_ptr<Database> m_db;
    ServerOptions m_options;
    Clock m_clock;
    Random m_random;
};

}  // namespace skyserver
