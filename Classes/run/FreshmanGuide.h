#pragma once
// The first-run guide's mark: the screen darkens except for a pulsing circle around the one
// control to press next, with a tapping hand beside it. A tap inside the circle removes the
// mark and reaches the control; a tap outside is swallowed. Run marks keep the run frozen.
// On a game controller or the keyboard, A (Enter) taps the circle: nothing else can be
// pressed while the mark is up, so the directions have nothing to move to.
#include "kite/Layer.h"
#include "kite/PadDispatcher.h"

class FreshmanGuide : public kite::Layer, public kite::PadDelegate {
public:
    static constexpr int kTouchPriority = -999999;

    /// Above every screen's own layers, so the darkening covers all of them.
    static constexpr int kZOrder = 9999;

    static FreshmanGuide* createWith(const kite::Vec2& point, int stage, float radius);
    /// Puts a new mark on `parent` (nothing when there is no parent) and returns it.
    static FreshmanGuide* showOn(kite::Node* parent, const kite::Vec2& point, int stage,
                                 float radius);

    virtual kite::Vec2 getPosition() { return m_guidePosition; }
    virtual void setPosition(kite::Vec2 p) { m_guidePosition = p; }
    virtual int getguideStage() { return m_guideStage; }
    virtual void setguideStage(int stage) { m_guideStage = stage; }
    virtual float getRadius() { return m_radius; }
    virtual void setRadius(float r) { m_radius = r; }

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;
    bool padButton(kite::PadButton button, bool down) override;

private:
    kite::Vec2 m_guidePosition;
    int m_guideStage = 1;
    float m_radius = 50;
};
