#pragma once
// The wait overlay shown while a server request is under way: it blocks every touch, spins,
// and after 10 seconds turns into a network time-out notice with an OK button. The screen
// that shows it removes it by its tag when the awaited reply arrives.
#include "kite/Layer.h"

class LoadingLayer : public kite::Layer {
public:
    static constexpr int kSpinnerTag = 999;
    static constexpr float kTimeOutSeconds = 10;
    static constexpr int kTouchPriority = -999;
    static constexpr int kNoticeMenuPriority = -2000;

    /// `textKey` is stored, not copied; an empty key shows the spinner alone.
    static LoadingLayer* createWith(const char* textKey);
    bool initWith(const char* textKey);
    /// Run by the overlay's own timer: swaps the spinner for the time-out notice.
    void timeOut();
    /// OK of the time-out notice: removes the overlay.
    void confirm(kite::Ref* sender);
    bool isTimedOut() const { return m_timedOut; }

    bool touchBegan(kite::Touch* touch) override;

private:
    const char* m_textKey = "";
    bool m_timedOut = false;
};
