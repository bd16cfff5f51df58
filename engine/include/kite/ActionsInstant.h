#pragma once
// Actions that happen at once: show, hide, place, remove, and the call-backs.
#include <functional>

#include "kite/Action.h"
#include "kite/Selectors.h"
#include "kite/Types.h"

namespace kite {

class Show : public ActionInstant {
public:
    /// Shows the node.
    static Show* create();
    void update(float t) override;
    ActionInstant* reverse() const override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    /// Hides the node.
    static Hide* create();
    void update(float t) override;
    ActionInstant* reverse() const override;
    Hide* clone() const override;
};

class Place : public ActionInstant {
public:
    /// Puts the node at pos.
    static Place* create(const Vec2& pos);
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 m_pos;
};

/// Removes the target from its parent (with clean-up).
class RemoveSelf : public ActionInstant {
public:
    /// Removes the node from its parent with clean-up.
    static RemoveSelf* create();
    void update(float t) override;
    RemoveSelf* clone() const override;
};

/// Calls a member function of a target (not retained) or a function.
class CallFunc : public ActionInstant {
public:
    /// Calls target->selector() (or fn).
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    /// Calls target->selector() (or fn).
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;
    CallFunc* clone() const override;

protected:
    Ref* m_callTarget = nullptr;
    SEL_CallFunc m_selector = nullptr;
    std::function<void()> m_fn;
};

/// Calls target->selector(node) with the action's node.
class CallFuncN : public ActionInstant {
public:
    /// Calls target->selector(node) (or fn(node)).
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    /// Calls target->selector(node) (or fn(node)).
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;
    CallFuncN* clone() const override;

private:
    Ref* m_callTarget = nullptr;
    SEL_CallFuncN m_selector = nullptr;
    std::function<void(Node*)> m_fn;
};

/// Calls target->selector(node, data).
class CallFuncND : public ActionInstant {
public:
    /// Calls target->selector(node, data).
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    void update(float t) override;
    CallFuncND* clone() const override;

private:
    Ref* m_callTarget = nullptr;
    SEL_CallFuncND m_selector = nullptr;
    void* m_data = nullptr;
};

}  // namespace kite
