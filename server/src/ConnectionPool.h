#pragma once
// The threads that serve connections: each open connection holds one while it lasts, so there
// are many of them at most, started only when every running one is busy.

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace skyserver {

class ConnectionPool : public httplib::TaskQueue {
public:
    explicit ConnectionPool(size_t maxThreads) : m_max(maxThreads) {}
    ~ConnectionPool() override;

    void enqueue(std::function<void()> fn) override;
    /// Runs what is queued, then joins every thread.
    void shutdown() override;

private:
    void work();

    const size_t m_max;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    size_t m_idle = 0;
    bool m_stopping = false;
};

}  // namespace skyserver
