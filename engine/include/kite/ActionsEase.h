#pragma once
// Easings: wrap an interval action and reshape its time.
#include "kite/Action.h"

namespace kite {

/// Base of easings: wraps an inner action and reshapes its time.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    ~ActionEase() override;
    ActionInterval* getInnerAction() const { return m_inner; }
    /// Sets the (retained) inner action; used by the factories.
    bool initWithInner(ActionInterval* inner) { return initWithAction(inner); }

protected:
    bool initWithAction(ActionInterval* inner);
    ActionInterval* m_inner = nullptr;
};

#define KITE_DECLARE_EASE(Name)                      \
    class Name : public ActionEase {                 \
    public:                                          \
        static Name* create(ActionInterval* action); \
        void update(float t) override;               \
        ActionEase* reverse() const override;        \
        Name* clone() const override;                \
    };
KITE_DECLARE_EASE(EaseSineIn)
KITE_DECLARE_EASE(EaseSineOut)
KITE_DECLARE_EASE(EaseSineInOut)
KITE_DECLARE_EASE(EaseBounceIn)
KITE_DECLARE_EASE(EaseBounceOut)
KITE_DECLARE_EASE(EaseBackIn)
KITE_DECLARE_EASE(EaseBackOut)
KITE_DECLARE_EASE(EaseExponentialIn)
KITE_DECLARE_EASE(EaseExponentialOut)
#undef KITE_DECLARE_EASE

/// Polynomial ease with a rate: t^rate.
class EaseIn : public ActionEase {
public:
    /// Eases in with t^rate.
    static EaseIn* create(ActionInterval* action, float rate);
    void update(float t) override;
    ActionEase* reverse() const override;
    EaseIn* clone() const override;

protected:
    float m_rate = 2;
};

class EaseOut : public EaseIn {
public:
    /// Eases out with t^(1/rate).
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float t) override;
    ActionEase* reverse() const override;
    EaseOut* clone() const override;
};

}  // namespace kite
