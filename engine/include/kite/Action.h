#pragma once
// Actions change a node over time. A finished action can be run again (it restarts).
// A duration-t action completes after exactly t seconds of accumulated dt.
#include "kite/Ref.h"

namespace kite {

class Node;

/// Base of every action.
class Action : public Ref {
public:
    ~Action() override;
    /// Called when the action starts on a target.
    virtual void startWithTarget(Node* target);
    /// Called when the action is stopped or finished.
    virtual void stop();
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    /// Applies progress t in 0..1.
    virtual void update(float t);
    virtual bool isDone() const;
    /// A fresh copy, not started.
    virtual Action* clone() const = 0;
    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    /// The inner action the next step goes to (composites), for the manager to prefetch.
    const Action* getStepHint() const { return m_stepHint; }

protected:
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    const Action* m_stepHint = nullptr;
    int m_tag = -1;
};

/// An action with a known duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float d) { m_duration = d; }
    /// The action that undoes this one (not every action has one; those return null).
    virtual FiniteTimeAction* reverse() const;
    FiniteTimeAction* clone() const override = 0;

protected:
    float m_duration = 0;
};

/// An action spread over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return static_cast<float>(m_elapsed); }
    ActionInterval* clone() const override = 0;

protected:
    /// Progress 0..1 for the elapsed time (1 once done).
    float progress() const;
    double m_elapsed = 0;  // double: many small float steps must add up exactly enough
    bool m_firstTick = true;
};

/// An action that happens at once.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInstant* clone() const override = 0;

protected:
    bool m_done = false;
};

/// Runs the actions of every node. Survives a target or action vanishing mid-step.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    /// Starts an action on a target (retained while it runs).
    void addAction(Action* action, Node* target, bool paused);
    /// Stops every action of a target.
    void removeAllActionsFromTarget(Node* target);
    /// Stops one action.
    void removeAction(Action* action);
    /// Stops a target's first action with the tag.
    void removeActionByTag(int tag, Node* target);
    /// A target's first running action with the tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    /// How many actions run on a target.
    unsigned getNumberOfRunningActionsInTarget(const Node* target) const;
    /// Holds a target's actions.
    void pauseTarget(Node* target);
    /// Lets a target's actions run again.
    void resumeTarget(Node* target);
    /// Stops every action.
    void removeAllActions();
    /// Steps every action of every unpaused target by dt.
    void update(float dt);

private:
    struct Impl;
    Impl* m_impl;
};

}  // namespace kite
