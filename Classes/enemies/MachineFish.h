#pragma once
// The shark boss's mechanical fish: flies straight at the player along a lane and rams.
#include "enemies/EnemyModel.h"

class MachineFish : public EnemyModel {
public:
    static MachineFish* create();
    MachineFish();
    bool init() override;
    void run() override;
    void die() override;
    virtual void enemyMoveFinished(kite::Node* node);

private:
    float m_lane = 0;
};
