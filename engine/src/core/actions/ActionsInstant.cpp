// Show, Hide, Place, RemoveSelf and the call-back actions.
#include "kite/ActionsInstant.h"
#include "core/actions/Autoreleased.h"
#include "kite/Node.h"

namespace kite {

// Actions that do their whole work in one update and ignore the time passed in. Some change the
// node they run on: its visibility, its position or its place in the tree. The others call back
// into game code, through a member function pointer on a Ref or a std::function. Everything they
// need is stored at creation, so clone just calls create again with the same values.
Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (m_target)
        m_target->setVisible(true);
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}
Show* Show::clone() const {
    return create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (m_target)
        m_target->setVisible(false);
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
Hide* Hide::clone() const {
    return create();
}

Place* Place::create(const Vec2& pos) {
    auto* a = new Place();
    a->m_pos = pos;
    return autoreleased(a);
}
void Place::update(float) {
    if (m_target)
        m_target->setPosition(m_pos);
}
Place* Place::clone() const {
    return create(m_pos);
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
void RemoveSelf::update(float) {
    // Removal with clean-up can stop this very action, so nothing here touches the node or the
    // members afterwards.
    if (m_target)
        m_target->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const {
    return create();
}

// The call-back's own target is not retained: the action manager keeps the node that runs
// the action alive for the call, and nothing else.
CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* a = new CallFunc();
    a->m_callTarget = target;
    a->m_selector = selector;
    return autoreleased(a);
}
CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->m_fn = std::move(fn);
    return autoreleased(a);
}
// Does not look at m_target, so the call does not depend on a node. A stored function wins over
// the selector pair, and with neither set the update does nothing.
void CallFunc::update(float) {
    if (m_fn) {
        std::function<void()> fn = m_fn;  // the call may drop this action
        fn();
    } else if (m_callTarget && m_selector) {
        (m_callTarget->*m_selector)();
    }
}
CallFunc* CallFunc::clone() const {
    // Picks the factory that matches how this action was made. A cloned function is a copy,
    // including whatever it captured by value.
    return m_fn ? create(m_fn) : create(m_callTarget, m_selector);
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    auto* a = new CallFuncN();
    a->m_callTarget = target;
    a->m_selector = selector;
    return autoreleased(a);
}
CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->m_fn = std::move(fn);
    return autoreleased(a);
}
void CallFuncN::update(float) {
    // The node is read before the call, since the call-back may stop the action.
    Node* node = m_target;
    if (m_fn) {
        std::function<void(Node*)> fn = m_fn;
        fn(node);
    } else if (m_callTarget && m_selector) {
        (m_callTarget->*m_selector)(node);
    }
}
CallFuncN* CallFuncN::clone() const {
    return m_fn ? create(m_fn) : create(m_callTarget, m_selector);
}

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
    auto* a = new CallFuncND();
    a->m_callTarget = target;
    a->m_selector = selector;
    // The pointer is stored as it is and shared with clones. Whatever it points to must outlive
    // each of their calls, as nothing here copies or frees it.
    a->m_data = data;
    return autoreleased(a);
}
void CallFuncND::update(float) {
    if (m_callTarget && m_selector)
        (m_callTarget->*m_selector)(m_target, m_data);
}
CallFuncND* CallFuncND::clone() const {
    return create(m_callTarget, m_selector, m_data);
}

}  // namespace kite
