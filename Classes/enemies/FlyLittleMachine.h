#pragma once
// The flying machine the machine boss calls in: shot down while the machine boss lives, it
// withdraws and comes back 9 s later with full health; afterwards it dies for good.
#include "enemies/BossBrother.h"

class FlyLittleMachine : public BossBrother {
public:
    static FlyLittleMachine* create();
    bool init() override;
    void die() override;
    void hurt(int damage, kite::Vec2 point) override { EnemyModel::hurt(damage, point); }

    void comeBack(kite::Node* node);
};
