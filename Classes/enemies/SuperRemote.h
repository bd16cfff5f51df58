#pragma once
// The super shooter (a pumpkin head or a skull): curves in and shoots every 2 s until killed.
#include "enemies/EnemyModel.h"

class SuperRemote : public EnemyModel {
public:
    static SuperRemote* create();
    SuperRemote();
    ~SuperRemote() override;
    bool init() override;
    void run() override;
    void die() override;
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
