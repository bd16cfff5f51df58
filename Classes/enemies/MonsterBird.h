#pragma once
// The bird: flies to mid-screen, stays there and shoots every 2 s until it dies.
#include "enemies/EnemyModel.h"

class MonsterBird : public EnemyModel {
public:
    static MonsterBird* create();
    MonsterBird();
    bool init() override;
    void run() override {}
    void die() override;
    void hurt(int damage, kite::Vec2 point) override { EnemyModel::hurt(damage, point); }
    virtual void addNewBullet(float dt);

    void beginFire(kite::Node* node);
    void enemyMoveFinished(kite::Node*) {}

    bool isFiring() const { return m_isFire; }

private:
    bool m_isFire = false;
};
