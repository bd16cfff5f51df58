#pragma once
// The strong rusher (a lion): slow, very tough, rams the player.
#include "enemies/EnemyModel.h"

class StrengthClose : public EnemyModel {
public:
    static StrengthClose* create();
    StrengthClose();
    bool init() override;
    void run() override {}
    void die() override;
    void hurt(int damage, kite::Vec2 point) override { EnemyModel::hurt(damage, point); }
    void enemyMoveFinished(kite::Node* node);
};
