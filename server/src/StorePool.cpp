#include "StorePool.h"

namespace skyserver {

StorePool::StorePool(std::vector<std::unique_ptr<Database>> connections)
    : m_all(std::move(connections)) {
    for (const auto& db : m_all)
        m_free.push_back(db.get());
}

StorePool::Lease StorePool::acquire() {
    std::unique_lock lock(m_mutex);
    if (!m_free.empty()) {
        Database* db = m_free.back();
        m_free.pop_back();
        return Lease(*this, db);
    }
    Waiter me;
    m_waiting.push_back(&me);
    me.handedOver.wait(lock, [&] { return me.db != nullptr; });
    return Lease(*this, me.db);
}

void StorePool::giveBack(Database* db) {
    std::unique_lock lock(m_mutex);
    if (m_waiting.empty()) {
        m_free.push_back(db);
        return;
    }
    Waiter* first = m_waiting.front();
    m_waiting.pop_front();
    first->db = db;
    // Notified under the lock: the waiter's condition lives on its stack and may be gone as
    // soon as it sees its connection.
    first->handedOver.notify_one();
}

}  // namespace skyserver
