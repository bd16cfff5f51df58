#pragma once
// A bounded pool of verifier processes, off the request threads: a fixed number of workers
// (capped at the machine's cores), each running one verifier child at a time. An upload
// queues its fight; a worker reads the replay from the database, runs the verifier on it,
// stores what it came to and gives the verdict, each in a transaction of its own. More fights
// than workers wait in the queue in order; none is dropped.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Database.h"

namespace skyserver {

struct VerifierSettings {
    std::string program;                        // the verifier's path; empty: no verification
    int processes = 2;                          // at most this many at once
    std::chrono::milliseconds timeLimit{5000};  // one replay's wall time
};

class VerifierPool {
public:
    /// Runs `work` with the database, serialised with the server's other use of it.
    using WithDatabase = std::function<void(const std::function<void(Database&)>&)>;
    /// The fight's replay was simulated and stored: gives its verdict (the server's rules).
    using Conclude = std::function<void(Database&, int64_t fightId)>;

    VerifierPool(VerifierSettings settings, WithDatabase withDatabase, Conclude conclude);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    /// Queues the fight: simulate its replay unless that was done, then conclude. A fight
    /// queued or under way already is not queued twice.
    void submit(int64_t fightId);
    /// Waits until the fight is neither queued nor under way, or until the deadline.
    void waitFor(int64_t fightId, std::chrono::steady_clock::time_point deadline);
    int processes() const { return static_cast<int>(m_workers.size()); }
    /// The workers the settings ask for, capped at the machine's cores.
    static int workersFor(int asked);

private:
    void work();
    void verify(int64_t fightId);

    VerifierSettings m_settings;
    WithDatabase m_withDatabase;
    Conclude m_conclude;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_finished;
    std::deque<int64_t> m_queue;
    std::set<int64_t> m_busy;  // queued or under way
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

}  // namespace skyserver
