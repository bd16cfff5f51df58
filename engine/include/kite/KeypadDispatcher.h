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
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;
    void dispatchBack();
    void dispatchMenu();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kite
