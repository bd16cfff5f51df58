#pragma once
// A first-in-first-out queue of task pointers shared between the main thread and the HTTP
// worker. Each pool has its own mutex, held only for one push, one pop or one walk, so two
// pools never need a lock order. The pool does not own its tasks.
#include <deque>
#include <functional>
#include <mutex>

namespace ans {

template <class Task>
class TaskPool {
public:
    TaskPool() = default;
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    /// Appends a task at the back.
    void pushTask(Task* task) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(task);
    }
    /// The oldest task, removed from the pool; null when the pool is empty.
    Task* popTask() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_tasks.empty())
            return nullptr;
        Task* task = m_tasks.front();
        m_tasks.pop_front();
        return task;
    }
    /// Applies a function to every queued task, oldest first, under the pool's lock.
    void foreachFunc(const std::function<void(Task*)>& func) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Task* task : m_tasks)
            func(task);
    }
    size_t size() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_tasks.size();
    }

private:
    mutable std::mutex m_mutex;
    std::deque<Task*> m_tasks;
};

}  // namespace ans
