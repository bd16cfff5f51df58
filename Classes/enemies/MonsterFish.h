#pragma once
// The bat: swoops in along two curves and rams.
#include "enemies/EnemyModel.h"

class MonsterFish : public EnemyModel {
public:
    static MonsterFish* create();
    MonsterFish();
    bool init() override;
    void run() override;
    void die() override;
    void hurt(int damage, kite::Vec2 point) override { EnemyModel::hurt(damage, point); }
    virtual void enemyMoveFinished(kite::Node* node);
};
