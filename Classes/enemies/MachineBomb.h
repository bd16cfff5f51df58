#pragma once
// A bomb the machine boss lobs from its gun: a straight flight from the gun to the player's
// side, striking at its end unless it is shot down.
#include "enemies/EnemyModel.h"

class MachineBomb : public EnemyModel {
public:
    /// Constructed with its points; the flight starts at once.
    static MachineBomb* createWith(const kite::Vec2& start, const kite::Vec2& end);
    MachineBomb(const kite::Vec2& start, const kite::Vec2& end);
    bool init() override;
    void run() override;
    void die() override;
    void enemyMoveFinished(kite::Node* node);

private:
    kite::Vec2 m_startPoint;
    kite::Vec2 m_endPoint;
};
