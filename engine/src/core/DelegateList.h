#pragma once
// The registrations a dispatcher keeps: each delegate once, its Ref retained while it is
// registered. A removal releases it at once, even mid-dispatch; the entry is marked removed,
// so a dispatch walking a snapshot of the list skips it.
#include <algorithm>
#include <memory>
#include <vector>

#include "kite/Ref.h"

namespace kite {

/// `Handler` has at least `delegate`, `Ref* ref` and `bool removed`.
template <class Handler>
struct DelegateList {
    using HandlerPtr = std::shared_ptr<Handler>;

    std::vector<HandlerPtr> handlers;

    template <class Delegate>
    HandlerPtr find(const Delegate* d) const {
        for (const HandlerPtr& h : handlers) {
            if (h->delegate == d)
                return h;
        }
        return nullptr;
    }

    /// A new entry for the delegate, the delegate retained when it is a Ref.
    template <class Delegate>
    static HandlerPtr make(Delegate* d) {
        auto h = std::make_shared<Handler>();
        h->delegate = d;
        h->ref = dynamic_cast<Ref*>(d);
        if (h->ref)
            h->ref->retain();
        return h;
    }

    void remove(const HandlerPtr& h) {
        h->removed = true;
        handlers.erase(std::remove(handlers.begin(), handlers.end(), h), handlers.end());
        Ref* ref = h->ref;
        h->ref = nullptr;
        if (ref)
            ref->release();
    }

    void removeAll() {
        const std::vector<HandlerPtr> all = handlers;
        for (const HandlerPtr& h : all)
            remove(h);
    }
};

}  // namespace kite
