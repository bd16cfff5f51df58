#pragma once
// Intrusive reference counting. A new object has one reference owned by its creator; factories
// (`create...`) hand it to the current autorelease pool, which the director drains once per frame.
// Destruction is immediate when the last reference goes.
#include <cstddef>
#include <utility>

namespace kite {

class NotificationCenter;

/// Base of every engine and game object that is shared by reference.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) : m_refCount(1) {}  // a copy is a new object: own count, no observations
    Ref& operator=(const Ref&) { return *this; }
    virtual ~Ref();
    /// Adds one reference.
    void retain();
    /// Drops one reference; deletes the object when none is left.
    void release();
    /// Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    /// Current number of references.
    unsigned getReferenceCount() const { return m_refCount; }

private:
    friend class NotificationCenter;
    unsigned m_refCount = 1;
    // Set while the object observes a notification: its destructor then drops the entries,
    // so that no later post can call it.
    bool m_observing = false;
};

/// Creates T with `new`, runs `init(args...)`; returns it auto-released, or null when init fails.
template <class T, class... Args>
T* createWithInit(Args&&... args) {
    T* obj = new T();
    if (obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

/// An owning pointer that retains what it holds.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_p(p) {  // NOLINT: implicit by design
        if (m_p)
            m_p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(T* p) {
        if (p)
            p->retain();
        T* old = m_p;
        m_p = p;
        if (old)
            old->release();
        return *this;
    }
    RefPtr& operator=(const RefPtr& o) { return *this = o.m_p; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = m_p;
            m_p = o.m_p;
            o.m_p = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }
    void reset() {
        T* old = m_p;
        m_p = nullptr;
        if (old)
            old->release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    operator T*() const { return m_p; }  // NOLINT: implicit by design

private:
    T* m_p = nullptr;
};

/// The pool of auto-released objects; drained by the director once per frame.
class AutoreleasePool {
public:
    /// The pool factories hand their objects to.
    static AutoreleasePool& current();
    /// Takes over one reference until the next drain.
    void add(Ref* obj);
    /// Releases every object added since the last drain.
    void drain();
    /// Whether the object waits in the pool.
    bool contains(const Ref* obj) const;
    /// How many references wait in the pool.
    size_t size() const;
};

}  // namespace kite
