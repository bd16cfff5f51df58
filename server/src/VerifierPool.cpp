/*
 * Checks the replays of fights on a fixed set of threads. submit() records a fight's id in m_queue
 * and m_busy under one lock, work() takes it from the queue and calls verify(), and waitFor()
 * sleeps until the id has left m_busy. The mutex guards the queue, the set and the stop flag; it
 * is released while a replay is simulated, so submitting does not wait for a verifier.
 */
#include "VerifierPool.h"

#include <algorithm>

#include "Log.h"
#include "Replays.h"
#include "VerifierProcess.h"

namespace skyserver {

int VerifierPool::workersFor(int asked) {
    // hardware_concurrency() may return 0, and clamp needs an upper bound of at least 1. On 4
    // cores, asking for 8 gives 4 and asking for 0 gives 1.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(asked, 1, cores);
}

VerifierPool::VerifierPool(VerifierSettings settings, WithDatabase withDatabase, Conclude conclude)
    : m_settings(std::move(settings)),
      m_withDatabase(std::move(withDatabase)),
      m_conclude(std::move(conclude)) {
    const int n = workersFor(m_settings.processes);
    for (int i = 0; i < n; ++i)
        m_workers.emplace_back([this] { work(); });
}

VerifierPool::~VerifierPool() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so a worker about to sleep cannot miss the wake-up and block join().
        m_stopping = true;
    }
    m_ready.notify_all();
    // A worker finishes the verifier it runs (bounded by its time limit) and leaves.
    for (std::thread& t : m_workers)
        t.join();
}

void VerifierPool::submit(int64_t fightId) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_busy.insert(fightId).second)
            return;
        m_queue.push_back(fightId);
    }
    m_ready.notify_one();
}

void VerifierPool::waitFor(int64_t fightId, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_mutex);
    m_finished.wait_until(lock, deadline, [&] { return m_busy.count(fightId) == 0; });
}

void VerifierPool::work() {
    for (;;) {
        int64_t fightId = 0;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;  // what is still queued is verified at the next start
            fightId = m_queue.front();
            m_queue.pop_front();
        }
        try {
            verify(fightId);
        } catch (const std::exception& e) {
            Log::error("verify: fight " + std::to_string(fightId) + ": " + e.what());
        }
        {
            std::lock_guard lock(m_mutex);
            // Done after an exception too; otherwise submit() would keep ignoring this fight and
            // waitFor() would last until its deadline.
            m_busy.erase(fightId);
        }
        m_finished.notify_all();
    }
}

void VerifierPool::verify(int64_t fightId) {
    std::optional<std::string> replay;
    m_withDatabase([&](Database& db) {
        const auto stored = Replays::stored(db, fightId);
        if (stored && !stored->ran)
            replay = Replays::body(db, fightId);
    });
    // Simulated between the two database calls, so the database is not held for the verifier's
    // run.
    std::optional<Simulation> simulation;
    if (replay)
        simulation = simulate(m_settings.program, *replay, m_settings.timeLimit);
    m_withDatabase([&](Database& db) {
        Transaction tx(db);
        if (simulation)
            Replays::recordSimulation(db, fightId, *simulation);
        m_conclude(db, fightId);
        tx.commit();
    });
}

}  // namespace skyserver
