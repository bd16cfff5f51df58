#include "kite/Ref.h"

#include <vector>

#include "core/KeepAlive.h"
#include "kite/NotificationCenter.h"

namespace kite {

Ref::~Ref() {
    if (m_observing)
        NotificationCenter::forgetDestroyed(this);
}

void Ref::retain() {
    ++m_refCount;
}

void Ref::release() {
    // A count already at zero means the object is inside its destructor: ignore.
    if (m_refCount == 0)
        return;
    if (--m_refCount == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

namespace {
std::vector<Ref*>& poolItems() {
    // Never destroyed: objects may be released during static destruction.
    static auto* items = new std::vector<Ref*>();
    return *items;
}
}  // namespace

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* obj) {
    poolItems().push_back(obj);
}

void AutoreleasePool::drain() {
    // Objects released here may auto-release others in their destructors; those wait for
    // the next drain. The two lists trade places, so each keeps its storage from frame to
    // frame (a drain inside a drain uses a list of its own).
    static auto* spare = new std::vector<Ref*>();
    static bool draining = false;
    std::vector<Ref*> own;
    std::vector<Ref*>& items = draining ? own : *spare;
    const bool outer = !draining;
    draining = true;
    items.swap(poolItems());
    for (Ref* obj : items)
        obj->release();
    items.clear();
    if (outer)
        draining = false;
}

bool AutoreleasePool::contains(const Ref* obj) const {
    for (const Ref* r : poolItems()) {
        if (r == obj)
            return true;
    }
    return false;
}

size_t AutoreleasePool::size() const {
    return poolItems().size();
}

}  // namespace kite
