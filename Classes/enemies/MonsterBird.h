#pragma once
// The bird: flies to mid-screen, stays there and shoots every 2 s until it dies.
#include "enemies/EnemyModel.h"

class MonsterBird : public EnemyModel {
public:
    static MonsterBird* create();
    MonsterBird();
    ~MonsterBird() override;
    bool init() override;
    void run() override {}
    void die() override;
    void hurt(int damage, kite::Vec2 point) override { EnemyModel::hurt(damage, point); }
    void pauseEnemy() override;
    void resumePause() override;
    virtual void addNewBullet(float dt);
    virtual kite::RefArray* getM_bulletArray() const { return m_bulletArray; }
    virtual void setM_bulletArray(kite::RefArray* v);

    void beginFire(kite::Node* node);
    void bulletRunFinish(kite::Node* bullet);
    void enemyMoveFinished(kite::Node*) {}

    bool isFiring() const { return m_isFire; }

private:
    kite::RefArray* m_bulletArray = nullptr;
    float m_bulletSpeed = 800.0f;
    bool m_isFire = false;
};
