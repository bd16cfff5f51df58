#pragma once
// The row of cards of a selection or a store, dragged sideways with the finger. A drag of
// more than 15 points marks the touch as a move so that the button it ends on does nothing;
// released past either end the row snaps back to its first or last page.
#include <vector>

#include "kite/Layer.h"

class SkyObject;

class SkyScrollLayer : public kite::Layer {
public:
    static constexpr int kTouchPriority = -133;
    /// Horizontal travel above which a touch is a drag, not a tap.
    static constexpr float kDragThreshold = 15;
    static constexpr float kSnapSeconds = 0.3f;

    static SkyScrollLayer* SkyScrollLayerWith(int kind);
    bool initSkyScrollLayerWith(int kind);
    /// Moves the row to show page p first (0.3 s, constant speed).
    void moveToPage(int page);
    /// The number of cards a row of the kind holds.
    static int cardCountOf(int kind);

    void onEnter() override;
    bool touchBegan(kite::Touch* touch) override;
    void touchMoved(kite::Touch* touch) override;
    void touchEnded(kite::Touch* touch) override;
    void touchCancelled(kite::Touch* touch) override;

    int getPageCount() const { return m_pageCount; }
    const kite::Size& getCardSize() const { return m_cardSize; }
    const std::vector<SkyObject*>& getCards() const { return m_cards; }

private:
    void follow(kite::Touch* touch);

    kite::Size m_winSize;
    kite::Size m_cardSize;
    int m_pageCount = 0;
    kite::Vec2 m_touchStartInView;
    float m_touchStartX = 0;
    float m_startX = 0;
    std::vector<SkyObject*> m_cards;
};
