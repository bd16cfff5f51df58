/*
 * Hands Back and Menu key presses to the registered delegates, in the order they registered. Both
 * dispatch methods pass a small lambda to one shared loop, which walks a copy of the handler list,
 * so a delegate may register or unregister during its own call-back. A press is not consumed: the
 * loop goes on to the next handler whatever the last one did.
 */
#include "kite/KeypadDispatcher.h"

#include <vector>

#include "core/DelegateList.h"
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

// The handlers, oldest registration first.
struct KeypadDispatcher::Impl : DelegateList<Handler> {
    template <class F>
    void dispatch(F call) {
        // A snapshot taken at the press: a delegate added now does not get this press.
        const std::vector<HandlerPtr> snapshot = handlers;
        for (const HandlerPtr& h : snapshot) {
            // The copy shares its Handler objects with the live list, so a mark set earlier in
            // this same press is seen here.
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
    // A repeated add is ignored, so a delegate keeps its first place and gets one call per press.
    if (!delegate || m_impl->find(delegate))
        return;
    m_impl->handlers.push_back(Impl::make(delegate));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (HandlerPtr h = m_impl->find(delegate))
        m_impl->remove(h);
}

void KeypadDispatcher::removeAllDelegates() {
    m_impl->removeAll();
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
