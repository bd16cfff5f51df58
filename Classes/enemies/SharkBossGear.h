#pragma once
// A gear the shark boss throws: it drops, waits, then flies at the player; it can be shot all
// the way.
#include "enemies/EnemyModel.h"

class SharkBossGear : public EnemyModel {
public:
    static SharkBossGear* create();
    SharkBossGear();
    bool init() override;
    void run() override;
    void die() override;
    virtual void enemyMoveFinished(kite::Node* node);
    void addToEnemyArray(kite::Node* node);
};
