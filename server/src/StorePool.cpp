#include "StorePool.h"

namespace skyserver {

StorePool::StorePool(std::vector<std::unique_ptr<Database>> connections)
    : m_all(std::move(connections)) {
    for (const auto& db : m_all)
        m_free.push_back(db.get());
}

StorePool::Lease StorePool::acquire() {
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [this] { return !m_free.empty(); });
    Database* db = m_free.back();
    m_free.pop_back();
    return Lease(*this, db);
}

void StorePool::giveBack(Database* db) {
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(db);
    }
    m_returned.notify_one();
}

}  // namespace skyserver
