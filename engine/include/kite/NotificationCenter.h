#pragma once
// Named notifications, delivered synchronously to every current observer in registration
// order. Adding an existing (target, name) pair is ignored; removing an observer during a
// post is safe (it is skipped). Observers are not retained: an observer that is destroyed
// loses its entries in its destructor, so a destroyed object is never called.
#include <memory>
#include <string>

#include "kite/Selectors.h"

namespace kite {

class NotificationCenter {
public:
    /// The one notification centre.
    static NotificationCenter* getInstance();
    /// Deletes the instance (shutdown and tests).
    static void destroyInstance();
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                     Ref* sender = nullptr);
    /// Stops one observation (safe during a post).
    void removeObserver(Ref* target, const std::string& name);
    /// Removes every observation of the target; returns how many.
    int removeAllObservers(Ref* target);
    /// Whether the target observes the name.
    bool isObserving(const Ref* target, const std::string& name) const;
    /// Posts with no object.
    void postNotification(const std::string& name);
    /// Posts with an object, handed to the observers untouched (it may live on the stack).
    void postNotification(const std::string& name, Ref* object);

private:
    friend class Ref;
    /// Called by a destroyed observer's destructor.
    static void forgetDestroyed(Ref* target);
    NotificationCenter();
    ~NotificationCenter();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kite
