#pragma once
// Composing actions: in sequence, at the same time, repeated, and waiting.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "kite/Action.h"

namespace kite {

/// Runs actions one after the other. `Sequence::create(a, b, c)`.
class Sequence : public ActionInterval {
public:
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(A*... actions) {
        const std::array<FiniteTimeAction*, sizeof...(A)> list{
            static_cast<FiniteTimeAction*>(actions)...};
        return createWithList(list.data(), list.size());
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* reverse() const override;
    Sequence* clone() const override;
    ~Sequence() override;

private:
    static Sequence* createWithList(FiniteTimeAction* const* actions, size_t count);
    void enterChild(int index, Node* target);
    // The running child and its time span, first so that a step reads one cache line and
    // no vector.
    FiniteTimeAction* m_child = nullptr;
    float m_childStart = 0, m_childEnd = 0;
    int m_current = -1;
    struct Step {
        FiniteTimeAction* action;
        float end;  // when it ends, from the sequence's start
    };
    std::vector<Step> m_steps;  // one allocation for the children and their ends
};

/// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(A*... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* reverse() const override;
    Spawn* clone() const override;
    ~Spawn() override;

private:
    std::vector<FiniteTimeAction*> m_actions;
    std::vector<bool> m_finished;
};

/// Repeats an action n times.
class Repeat : public ActionInterval {
public:
    /// Runs the action `times` times in a row.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    Repeat* reverse() const override;
    Repeat* clone() const override;
    ~Repeat() override;

private:
    FiniteTimeAction* m_inner = nullptr;
    unsigned m_times = 1, m_total = 0;
};

/// Repeats an action until stopped.
class RepeatForever : public Action {
public:
    /// Runs the action again and again, each cycle starting where the last one ended.
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    ~RepeatForever() override;

private:
    ActionInterval* m_inner = nullptr;
};

/// Does nothing for a while.
class DelayTime : public ActionInterval {
public:
    /// Waits d seconds.
    static DelayTime* create(float d);
    void update(float) override {}
    DelayTime* reverse() const override;
    DelayTime* clone() const override;
};

}  // namespace kite
