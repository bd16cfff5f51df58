#pragma once
// The base of every pickup of a run: its picture (drawn through a batch or the manager, not as
// its own child), the drift to the left and the catch by a shot, the flight to the player, the
// jump out of a fallen boss, and the collection with its capped coin burst.
#include "kite/Node.h"
#include "kite/Sprite.h"

class PropModel : public kite::Node {
public:
    /// No picture; joins the manager's WelfareArray.
    PropModel();
    /// The picture from the frame, drawn through the manager's coin batch.
    explicit PropModel(const char* frame);
    ~PropModel() override;
    bool init() override { return true; }

    /// Collects the pickup.
    virtual void effecting();
    /// One drift step.
    virtual void move(float dt);
    virtual kite::Sprite* getM_sprite() const { return m_sprite; }
    virtual void setM_sprite(kite::Sprite* v) { m_sprite = v; }

    void beginMove(kite::Node* node);
    void moveToHero(kite::Node* node);
    void moveToHeroFinish(kite::Node* node);
    void jumpTo(kite::Vec2 point);
    void pauseProp();
    void resumePause();

protected:
    /// Removes the pickup from WelfareArray and the picture and the pickup from their parents.
    void removeEverywhere();
    void joinWelfare();

    kite::RefPtr<kite::Sprite> m_sprite;
    int m_moveSpeed = 5;
};
