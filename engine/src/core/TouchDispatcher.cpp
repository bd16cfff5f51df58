#include "kite/TouchDispatcher.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/DelegateList.h"
#include "core/KeepAlive.h"
#include "kite/Ref.h"
#include "kite/Touch.h"

namespace kite {

namespace {
struct Handler {
    TouchDelegate* delegate = nullptr;
    Ref* ref = nullptr;  // the delegate as a Ref, retained while registered
    int priority = 0;
    bool swallows = false;
    bool removed = false;
    std::set<int> claimed;  // touch ids this handler claimed
};
using HandlerPtr = std::shared_ptr<Handler>;
}  // namespace

// The handlers in dispatch order.
struct TouchDispatcher::Impl : DelegateList<Handler> {
    std::map<int, RefPtr<Touch>> touches;

    // Lower priority first; at equal priority the newest first.
    void insert(const HandlerPtr& h) {
        auto it = std::find_if(handlers.begin(), handlers.end(),
                               [&](const HandlerPtr& o) { return o->priority >= h->priority; });
        handlers.insert(it, h);
    }
};

TouchDispatcher::TouchDispatcher() : m_impl(std::make_unique<Impl>()) {}

TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate)
        return;
    if (HandlerPtr old = m_impl->find(delegate)) {
        // Re-registration: retain the new handle before dropping the old one's reference.
        auto h = std::make_shared<Handler>();
        h->delegate = delegate;
        h->ref = old->ref;
        old->ref = nullptr;
        h->priority = priority;
        h->swallows = swallowsTouches;
        m_impl->remove(old);
        m_impl->insert(h);
        return;
    }
    HandlerPtr h = Impl::make(delegate);
    h->priority = priority;
    h->swallows = swallowsTouches;
    m_impl->insert(h);
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* /*delegate*/, int /*priority*/) {
    // No screen reads all-at-once touches; registering one is accepted and delivers nothing.
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (HandlerPtr h = m_impl->find(delegate))
        m_impl->remove(h);
}

void TouchDispatcher::removeAllDelegates() {
    m_impl->removeAll();
    m_impl->touches.clear();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    HandlerPtr h = m_impl->find(delegate);
    if (!h || h->priority == priority)
        return;
    m_impl->handlers.erase(std::remove(m_impl->handlers.begin(), m_impl->handlers.end(), h),
                           m_impl->handlers.end());
    h->priority = priority;
    m_impl->insert(h);
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return m_impl->find(delegate) != nullptr;
}

std::vector<TouchDispatcher::Entry> TouchDispatcher::entries() const {
    std::vector<Entry> out;
    out.reserve(m_impl->handlers.size());
    for (const HandlerPtr& h : m_impl->handlers)
        out.push_back({h->delegate, h->priority, h->swallows});
    return out;
}

void TouchDispatcher::dispatch(TouchPhase phase, int touchId, const Vec2& location) {
    if (!m_enabled)
        return;
    RefPtr<Touch> touch;
    auto it = m_impl->touches.find(touchId);
    if (phase == TouchPhase::Began) {
        // A begin for an id still down (its end was lost) starts afresh.
        for (const HandlerPtr& h : m_impl->handlers)
            h->claimed.erase(touchId);
        touch = new Touch();
        touch->release();  // the RefPtr holds the only reference
        touch->setTouchInfo(touchId, location);
        m_impl->touches[touchId] = touch;
    } else {
        if (it == m_impl->touches.end())
            return;  // never began: nothing claimed it
        touch = it->second;
        touch->setTouchInfo(touchId, location);
    }

    // Walk a snapshot: handlers added now wait for the next touch; removed ones are skipped.
    const std::vector<HandlerPtr> snapshot = m_impl->handlers;
    for (const HandlerPtr& h : snapshot) {
        if (h->removed)
            continue;
        if (phase == TouchPhase::Began) {
            bool claimed;
            {
                KeepAlive keep(h->ref);
                claimed = h->delegate->touchBegan(touch);
            }
            if (!claimed)
                continue;
            if (!h->removed)
                h->claimed.insert(touchId);
            if (h->swallows)
                break;
            continue;
        }
        if (!h->claimed.count(touchId))
            continue;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            h->claimed.erase(touchId);
        }
        const bool swallows = h->swallows;
        {
            KeepAlive keep(h->ref);
            if (phase == TouchPhase::Moved) {
                h->delegate->touchMoved(touch);
            } else if (phase == TouchPhase::Ended) {
                h->delegate->touchEnded(touch);
            } else {
                h->delegate->touchCancelled(touch);
            }
        }
        if (swallows)
            break;
    }

    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const HandlerPtr& h : m_impl->handlers)
            h->claimed.erase(touchId);
        m_impl->touches.erase(touchId);
    }
}

}  // namespace kite
