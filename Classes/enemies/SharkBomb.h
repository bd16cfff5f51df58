#pragma once
// The shark boss's arcing bomb: it strikes the player when it reaches the left tenth of the
// screen, or falls harmlessly below the bottom edge.
#include "enemies/EnemyModel.h"

class SharkBomb : public EnemyModel {
public:
    /// Constructed with its start point and the gun's angle; the flight starts at once.
    static SharkBomb* createWith(const kite::Vec2& start, int angle);
    SharkBomb(const kite::Vec2& start, int angle);
    bool init() override;
    void run() override {}
    void die() override;
    void updatePosition(float dt);

private:
    kite::Vec2 m_start;
    int m_angle = 0;
    float m_speedY = 0;
    float m_speedX = 14.0f;
};
