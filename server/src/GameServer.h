#pragma once
// The game server without its transport: one request in, one reply out. The HTTP layer
// (HttpServer) and the tests drive it. On a SQLite file all state changes go through its one
// connection, owned by one thread, which runs the requests waiting at that moment together:
// each inside its own savepoint (a failing request undoes only itself), all of them under one
// commit, and no request is answered before that commit. On PostgreSQL each request borrows
// one of a few connections on its own thread and is one transaction of its own.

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
#include "StorePool.h"
#include "Verification.h"
#include "VerifierPool.h"

namespace skyserver {

struct ServerOptions {
    bool adminLoopback = false;         // answer /admin/... to loopback peers
    std::optional<uint64_t> seed;       // repeatable random draws
    bool verbose = false;               // one log line per request
    int64_t clockRate = 1;              // the game clock's pace against the system clock
    int64_t newAccountsPerHour = 1000;  // accounts one peer may create
    int dbConnections = 0;              // PostgreSQL connections; 0: defaultDbConnections()
    bool behindProxy = false;           // a loopback peer's X-Real-IP names the player's address
    VerifierSettings verifier{};        // the verifier program and its pool; none: no checks
    VerifyOptions verify{};             // what the verdicts decide
};

/// PostgreSQL connections a process opens when not told: one per core, 2 to 16.
int defaultDbConnections();
constexpr int kMaxDbConnections = 64;

struct HttpRequest {
    std::string method;
    std::string target;  // path and raw query, as received
    std::string peer;    // remote address
    std::string body;
    std::string realIp = {};  // the X-Real-IP header a proxy in front sets; empty when none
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
    /// Moves the clock of every server on this store forward (Clock::advance); the new time.
    int64_t advanceClock(int64_t seconds);
    Metrics& metrics() { return m_metrics; }

    /// Called once, from a server thread, when the database file was deleted or replaced while
    /// serving; every request is refused from then on (503). Set before serving.
    void setOnLost(std::function<void()> onLost) { m_onLost = std::move(onLost); }
    bool lost() const { return m_lost.load(); }

    /// True for 127.0.0.0/8 and ::1 (also IPv4-mapped).
    static bool isLoopback(const std::string& address);
    static constexpr size_t kMaxTargetBytes = 4096;
    static constexpr size_t kMaxBodyBytes = 4096;
    /// With --verify-runs: how long a settlement waits for its replay's verdict, and for a
    /// replay that has not come at all (well inside the game's 10 s time-out).
    static constexpr std::chrono::milliseconds kVerdictWait{4000};
    static constexpr std::chrono::milliseconds kReplayGrace{1000};
    /// True for a path that ends in the replay upload's endpoint.
    static bool isReplayUpload(std::string_view path);

    /// Runs `work` on a connection of the server's store, between its requests' transactions.
    void withDatabase(const std::function<void(Database&)>& work);
    /// The verifier pool; null when the server runs without a verifier.
    VerifierPool* verifiers() { return m_verifier.get(); }

private:
    GameServer(std::vector<std::unique_ptr<Database>> connections, ServerOptions options);
    struct Job;
    /// What the verbose log line says about a request.
    struct Trace {
        std::string what = "-";  // a known endpoint or admin path, never the request's text
        int64_t uid = 0;
        int ret = -1;
    };
    HttpReply route(const HttpRequest& request, Trace& trace);
    /// The player's address: the peer's, or behind a proxy on this machine the one it names.
    const std::string& peerOf(const HttpRequest& request) const;
    void reportLost();
    void startCheckpointer(const std::string& dbPath);
    void runDatabaseThread();
    /// One transaction for these jobs, each in its own savepoint; nothing is acknowledged
    /// before its commit.
    void runTransaction(Database& db, Job* const* jobs, size_t count);
    void runJob(Database& db, Job& job);
    /// With --verify-runs, before a settlement runs: until its fight's replay was simulated.
    void awaitVerdict(int64_t fightId);
    void startVerifiers();
    HttpReply handleGame(const HttpRequest& request, std::string_view name, std::string_view query,
                         Trace& trace);
    HttpReply handleAdmin(const HttpRequest& request, std::string_view path, std::string_view query,
                          Trace& trace);

    const bool m_batched;  // requests go to the database thread, which batches them
    StorePool m_store;     // the database thread borrows the file's one for a whole batch
    ServerOptions m_options;
    Clock m_clock;
    Random m_random;
    Metrics m_metrics;

    std::mutex m_queueMutex;
    std::condition_variable m_queueReady;
    std::condition_variable m_jobsDone;
    std::deque<Job*> m_queue;
    bool m_queueStopping = false;
    std::thread m_dbThread;  // only for a store that batches

    // Moves the write-ahead log into the database file off the request path, so that no
    // request waits for the disk flush a checkpoint does.
    std::thread m_checkpointer;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;

    std::atomic<bool> m_lost{false};
    std::function<void()> m_onLost;

    std::unique_ptr<VerifierPool> m_verifier;  // last: its workers use the store above
};

}  // namespace skyserver
