#include "kite/KeypadDispatcher.h"

#include <algorithm>
#include <vector>

#include "core/KeepAlive.h"
#include "kite/Ref.h"

namespace kite {

namespace {
struct Handler {
    KeypadDelegate* delegate = nullptr;
    Ref* ref = nullptr;  // retained while registered
    bool removed = false;
};
using HandlerPtr = std::shared_ptr<Handler>;
}  // namespace

struct KeypadDispatcher::Impl {
    std::vector<HandlerPtr> handlers;  // oldest registration first

    HandlerPtr find(const KeypadDelegate* d) const {
        for (const HandlerPtr& h : handlers) {
            if (h->delegate == d)
                return h;
        }
        return nullptr;
    }

    void remove(const HandlerPtr& h) {
        h->removed = true;
        handlers.erase(std::remove(handlers.begin(), handlers.end(), h), handlers.end());
        Ref* ref = h->ref;
        h->ref = nullptr;
        if (ref)
            ref->release();
    }

    template <class F>
    void dispatch(F call) {
        // A snapshot taken at the press: a delegate added now does not get this press.
        const std::vector<HandlerPtr> snapshot = handlers;
        for (const HandlerPtr& h : snapshot) {
            if (h->removed)
                continue;
            KeepAlive keep(h->ref);
            call(h->delegate);
        }
    }
};

KeypadDispatcher::KeypadDispatcher() : m_impl(std::make_unique<Impl>()) {}

KeypadDispatcher::~KeypadDispatcher() {
    removeAllDelegates();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || m_impl->find(delegate))
        return;
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    h->ref = dynamic_cast<Ref*>(delegate);
    if (h->ref)
        h->ref->retain();
    m_impl->handlers.push_back(h);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (HandlerPtr h = m_impl->find(delegate))
        m_impl->remove(h);
}

void KeypadDispatcher::removeAllDelegates() {
    std::vector<HandlerPtr> all = m_impl->handlers;
    for (const HandlerPtr& h : all)
        m_impl->remove(h);
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return m_impl->find(delegate) != nullptr;
}

void KeypadDispatcher::dispatchBack() {
    m_impl->dispatch([](KeypadDelegate* d) { d->keyBackClicked(); });
}

void KeypadDispatcher::dispatchMenu() {
    m_impl->dispatch([](KeypadDelegate* d) { d->keyMenuClicked(); });
}

}  // namespace kite
