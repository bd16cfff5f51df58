#pragma once
// The connections a server holds to its store, each lent to one holder at a time. A SQLite
// file has one (its database thread batches the requests that wait); PostgreSQL has several,
// and each request borrows one for its own transaction, so a process serves as many requests
// at once as it has connections while the player's row lock keeps them correct, as it does
// across processes.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Database.h"

namespace skyserver {

class StorePool {
public:
    explicit StorePool(std::vector<std::unique_ptr<Database>> connections);
    StorePool(const StorePool&) = delete;
    StorePool& operator=(const StorePool&) = delete;

    /// One connection while it lives; given back on destruction.
    class Lease {
    public:
        Lease(Lease&& other) noexcept : m_pool(other.m_pool), m_db(other.m_db) {
            other.m_db = nullptr;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (!m_db)
                return;
            m_db->reopenIfLost();
            m_pool.giveBack(m_db);
        }
        Database& db() const { return *m_db; }
        Database* operator->() const { return m_db; }

    private:
        friend class StorePool;
        Lease(StorePool& pool, Database* db) : m_pool(pool), m_db(db) {}
        StorePool& m_pool;
        Database* m_db;
    };

    /// Waits until a connection is free; those who wait are served in the order they came.
    Lease acquire();
    size_t size() const { return m_all.size(); }
    /// Requests waiting for a connection now.
    size_t waiting() {
        std::lock_guard lock(m_mutex);
        return m_waiting.size();
    }

private:
    /// A request waiting for a connection; a connection given back goes to the first of them
    /// directly, so one arriving later cannot take it first (and, under load, again and again).
    struct Waiter {
        std::condition_variable handedOver;
        Database* db = nullptr;
    };
    void giveBack(Database* db);
    const std::vector<std::unique_ptr<Database>> m_all;
    std::mutex m_mutex;
    std::vector<Database*> m_free;
    std::deque<Waiter*> m_waiting;
};

}  // namespace skyserver
