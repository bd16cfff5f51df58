#pragma once
// The super rusher (a clown): the toughest rusher.
#include "enemies/EnemyModel.h"

class SuperClose : public EnemyModel {
public:
    static SuperClose* create();
    SuperClose();
    bool init() override;
    void run() override {}
    void die() override;
    void hurt(int damage, kite::Vec2 point) override { EnemyModel::hurt(damage, point); }
    void enemyMoveFinished(kite::Node* node);
};
