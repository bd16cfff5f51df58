#pragma once
// The pumpkin: flies straight at the player and rams.
#include "enemies/EnemyModel.h"

class MonsterPumpkin : public EnemyModel {
public:
    static MonsterPumpkin* create();
    MonsterPumpkin();
    bool init() override;
    void run() override {}
    void die() override;
    void hurt(int damage, kite::Vec2 point) override { EnemyModel::hurt(damage, point); }
    void enemyMoveFinished(kite::Node* node);
};
