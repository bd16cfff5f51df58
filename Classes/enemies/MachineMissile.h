#pragma once
// A straight missile the machine boss spits from its face, trailing smoke.
#include "enemies/EnemyModel.h"

class MachineMissile : public EnemyModel {
public:
    static MachineMissile* create();
    MachineMissile();
    bool init() override;
    void run() override;
    void die() override;
    virtual void updateSmoke(float dt);
    virtual void enemyMoveFinished(kite::Node* node);
};
