/*
 * Delivers named notifications by calling a selector on each matching observer before the post
 * returns. One shared instance holds the list, made on first use and gone after destroyInstance.
 * Targets are not retained, so addObserver marks the target as observing and forgetDestroyed drops
 * its entries. Posting works on a copy of the list, and the removed flag links that copy to
 * removals made meanwhile.
 */
#include "kite/NotificationCenter.h"

#include <algorithm>
#include <vector>

#include "core/KeepAlive.h"

namespace kite {

namespace {
struct Observer {
    Ref* target = nullptr;  // not retained
    SEL_CallFuncO selector = nullptr;
    std::string name;
    Ref* sender = nullptr;
    // Still readable after the entry leaves the list, because a running post shares ownership of
    // it.
    bool removed = false;
};
using ObserverPtr = std::shared_ptr<Observer>;

NotificationCenter* g_instance = nullptr;
}  // namespace

struct NotificationCenter::Impl {
    std::vector<ObserverPtr> observers;  // registration order

    // The mark goes first, as erasing may free the Observer and makes the iterator invalid.
    void remove(std::vector<ObserverPtr>::iterator it) {
        (*it)->removed = true;
        observers.erase(it);
    }
};

NotificationCenter::NotificationCenter() : m_impl(std::make_unique<Impl>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter* NotificationCenter::getInstance() {
    if (!g_instance)
        g_instance = new NotificationCenter();
    return g_instance;
}

void NotificationCenter::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* sender) {
    if (!target || !selector)
        return;
    // Target and name alone make the pair, so a second add with another selector or sender is
    // ignored and the first stays in force.
    if (isObserving(target, name))
        return;  // the pair already observes: answered once
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->selector = selector;
    o->name = name;
    o->sender = sender;
    m_impl->observers.push_back(o);
    target->m_observing = true;
}

void NotificationCenter::forgetDestroyed(Ref* target) {
    // Tests the pointer instead of calling getInstance, which would create a centre just to search
    // an empty list.
    if (g_instance)
        g_instance->removeAllObservers(target);
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    auto& v = m_impl->observers;
    auto it = std::find_if(v.begin(), v.end(), [&](const ObserverPtr& o) {
        return o->target == target && o->name == name;
    });
    if (it != v.end())
        m_impl->remove(it);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int n = 0;
    auto& v = m_impl->observers;
    for (auto it = v.begin(); it != v.end();) {
        if ((*it)->target == target) {
            (*it)->removed = true;
            // Erasing moves the later entries down, so the walk continues from the returned
            // iterator.
            it = v.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

bool NotificationCenter::isObserving(const Ref* target, const std::string& name) const {
    return std::any_of(
        m_impl->observers.begin(), m_impl->observers.end(),
        [&](const ObserverPtr& o) { return o->target == target && o->name == name; });
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Synchronous, in registration order, over a snapshot: observers removed during the post
    // are skipped, observers added during it wait for the next post. The object is handed on
    // untouched (it may live on the poster's stack).
    const std::vector<ObserverPtr> snapshot = m_impl->observers;
    for (const ObserverPtr& o : snapshot) {
        if (o->removed || o->name != name)
            continue;
        // An observer without a sender hears every post of its name; one with a sender needs that
        // very object, so a post with a null object passes it by.
        if (o->sender && o->sender != object)
            continue;
        // The list holds no reference, so the call-back could otherwise destroy its own target
        // while it is running.
        KeepAlive keep(o->target);
        (o->target->*o->selector)(object);
    }
}

}  // namespace kite
