#pragma once
// The super shooter (a pumpkin head or a skull): curves in and shoots every 2 s until killed.
#include "enemies/EnemyModel.h"

class SuperRemote : public EnemyModel {
public:
    static SuperRemote* create();
    SuperRemote();
    bool init() override;
    void run() override;
    void die() override;
    virtual void addNewBullet(float dt);

    void beginFire(kite::Node* node);
    void enemyMoveFinished(kite::Node*) {}

    bool isFiring() const { return m_isFire; }

private:
    bool m_isFire = false;
};
