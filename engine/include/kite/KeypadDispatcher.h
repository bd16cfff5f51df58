#pragma once
// Back-key delivery: every registered delegate receives every press, oldest registration
// first, over a snapshot taken at the press. A delegate added during the dispatch does not
// receive that press; one removed during it receives nothing further.
#include <memory>

#include "kite/KeypadDelegate.h"

namespace kite {

class KeypadDispatcher {
public:
    KeypadDispatcher();
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;
    /// Registers a delegate (retained if it is a Ref); a second add is ignored.
    void addDelegate(KeypadDelegate* delegate);
    /// Unregisters (and releases) a delegate at once.
    void removeDelegate(KeypadDelegate* delegate);
    /// Unregisters every delegate.
    void removeAllDelegates();
    /// Whether the delegate is registered.
    bool isRegistered(const KeypadDelegate* delegate) const;
    /// Delivers one Back press.
    void dispatchBack();
    /// Delivers one Menu press.
    void dispatchMenu();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kite
