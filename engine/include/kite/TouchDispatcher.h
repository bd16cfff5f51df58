#pragma once
// Targeted touch dispatch. Lower priority value first; at equal priority the most recently
// registered first. A claiming swallower stops the touch for all later delegates. Later
// phases go only to claimers, in the same order. Registration changes during a dispatch take
// effect at once for the registry; the running dispatch walks a snapshot, skipping removed
// delegates and not offering the current touch to added ones. A delegate that is a Ref is
// retained while registered (and kept alive while its own call-back runs).
#include <memory>
#include <vector>

#include "kite/TouchDelegate.h"
#include "kite/Types.h"

namespace kite {

class Touch;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    /// Registers (or re-registers at the new priority and flag) a targeted delegate.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    /// Registers an all-at-once delegate; it receives nothing (no screen relies on it).
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    /// Unregisters (and releases) a delegate at once, also during a dispatch.
    void removeDelegate(TouchDelegate* delegate);
    /// Unregisters every delegate.
    void removeAllDelegates();
    /// Moves a registered delegate to another priority, keeping its claims.
    void setPriority(int priority, TouchDelegate* delegate);
    /// Whether the delegate is registered.
    bool isRegistered(const TouchDelegate* delegate) const;
    /// One registration as the dispatch order sees it.
    struct Entry {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
    };
    /// The registered targeted delegates in dispatch order (what a new touch would meet).
    std::vector<Entry> entries() const;
    /// Delivers one phase of one touch at a design-space location.
    void dispatch(TouchPhase phase, int touchId, const Vec2& location);
    /// Turns every delivery on or off (e.g. while a scene switch is pending).
    void setDispatchEvents(bool on) { m_enabled = on; }
    bool isDispatchEvents() const { return m_enabled; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_enabled = true;
};

}  // namespace kite
