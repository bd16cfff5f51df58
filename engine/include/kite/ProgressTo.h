#pragma once
// The actions that move a progress timer's percentage; they live beside the progress timer.
#include "kite/Action.h"

namespace kite {

/// Moves a ProgressTimer's percentage from its current value to `percent`.
class ProgressTo : public ActionInterval {
public:
    /// Moves a progress timer from its percentage to `percent`.
    static ProgressTo* create(float d, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

private:
    float m_to = 0, m_from = 0;
};

class ProgressFromTo : public ActionInterval {
public:
    /// Moves a progress timer from one percentage to another.
    static ProgressFromTo* create(float d, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressFromTo* reverse() const override;
    ProgressFromTo* clone() const override;

private:
    float m_to = 0, m_from = 0;
};

}  // namespace kite
