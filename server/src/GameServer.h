#pragma once
// The game server without its transport: one request in, one reply out. The HTTP layer
// (HttpServer) and the tests drive it. All state changes go through one database connection
// owned by one thread, which runs the requests waiting at that moment together: each inside
// its own savepoint (a failing request undoes only itself), all of them under one commit, and
// no request is answered before that commit.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"
#include "Database.h"
#include "Metrics.h"
#include "Random.h"

namespace skyserver {

struct ServerOptions {
    bool adminLoopback = false;         // answer /admin/... to loopback peers
    std::optional<uint64_t> seed;       // repeatable random draws
    bool verbose = false;               // one log line per request
    int64_t clockRate = 1;              // the game clock's pace against the system clock
    int64_t newAccountsPerHour = 1000;  // accounts one peer may create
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
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;
    HttpReply handle(const HttpRequest& request);
    Clock& clock() { return m_clock; }
    Metrics& metrics() { return m_metrics; }

    /// Called once, from a server thread, when the database file was deleted or replaced while
    /// serving; every request is refused from then on (503). Set before serving.
    void setOnLost(std::function<void()> onLost) { m_onLost = std::move(onLost); }
    bool lost() const { return m_lost.load(); }

    /// True for 127.0.0.0/8 and ::1 (also IPv4-mapped).
    static bool isLoopback(const std::string& address);
    static constexpr size_t kMaxTargetBytes = 4096;
    static constexpr size_t kMaxBodyBytes = 4096;

private:
    GameServer(std::unique_ptr<Database> db, ServerOptions options);
    struct Job;
    /// What the verbose log line says about a request.
    struct Trace {
        std::string what = "-";  // a known endpoint or admin path, never the request's text
        int64_t uid = 0;
        int ret = -1;
    };
    HttpReply route(const HttpRequest& request, Trace& trace);
    void reportLost();
    void startCheckpointer(const std::string& dbPath);
    void runDatabaseThread();
    void runBatch(const std::vector<Job*>& batch);
    /// One transaction for these jobs, each in its own savepoint; nothing is acknowledged
    /// before its commit.
    void runTransaction(Job* const* jobs, size_t count);
    void runJob(Job& job);
    HttpReply handleGame(const HttpRequest& request, std::string_view name, std::string_view query,
                         Trace& trace);
    HttpReply handleAdmin(const HttpRequest& request, std::string_view path, std::string_view query,
                          Trace& trace);

    std::mutex m_mutex;  // guards m_db (the database thread holds it for a whole batch)
    std::unique_ptr<Database> m_db;
    ServerOptions m_options;
    Clock m_clock;
    Random m_random;
    Metrics m_metrics;

    std::mutex m_queueMutex;
    std::condition_variable m_queueReady;
    std::condition_variable m_jobsDone;
    std::deque<Job*> m_queue;
    bool m_queueStopping = false;
    std::thread m_dbThread;

    // Moves the write-ahead log into the database file off the request path, so that no
    // request waits for the disk flush a checkpoint does.
    std::thread m_checkpointer;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;

    std::atomic<bool> m_lost{false};
    std::function<void()> m_onLost;
};

}  // namespace skyserver
