#pragma once
// The phone-credit points token a fallen boss shows: the points fly to the player's side and
// burst. The points themselves are credited by the server; this is only their display.
#include "kite/Node.h"
#include "kite/Sprite.h"

class HuaFeiDian : public kite::Node {
public:
    static HuaFeiDian* create();
    /// The token at the point (a fallen boss's position), its flight starting from there.
    static HuaFeiDian* createAt(const kite::Vec2& at);
    ~HuaFeiDian() override;
    bool init() override;

    virtual void effecting();
    virtual void move(float) {}
    virtual kite::Sprite* getM_sprite() const { return m_sprite; }
    virtual void setM_sprite(kite::Sprite* v) { m_sprite = v; }
    void moveToHeroFinish(kite::Node* node);

private:
    kite::Sprite* m_sprite = nullptr;
};
