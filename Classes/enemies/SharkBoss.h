#pragma once
// The shark boss (kind 1, a flying shark; kind 2, a crocodile ship): only a small blinking weak
// point that jumps between three places can be hit; every 4 s it lobs a bomb, throws a gear
// and sends a mechanical fish.
#include "enemies/EnemyModel.h"

class SharkBoss : public EnemyModel {
public:
    static SharkBoss* create();
    SharkBoss();
    bool init() override;
    void run() override;
    void die() override;
    kite::Rect collisionRect() override;
    void pauseEnemy() override;
    void resumePause() override;
    virtual int getBossKind() const { return BossKind; }
    virtual void setBossKind(int v) { BossKind = v; }

    void beginFire(kite::Node* node);
    void moveGun(float dt);
    /// A bomb lobbed from the gun at the angle in degrees.
    void addBomb(int angle);
    void addFish(float dt);
    void addGear(float dt);
    void updateAttackPosition(float dt);

    int getAttackPosition() const { return m_attackPosition; }
    kite::Sprite* getWeakPoint() const { return m_weakPoint; }
    kite::Sprite* getSmokeSprite() const { return m_smokeSprite; }

private:
    int BossKind = 1;
    kite::Sprite* m_smokeSprite = nullptr;
    kite::Sprite* m_gunSprite = nullptr;
    kite::Sprite* m_gunBack = nullptr;
    kite::Sprite* m_gunFire = nullptr;
    kite::Sprite* m_weakPoint = nullptr;
    kite::Rect m_hitRect;
    int m_attackPosition = 0;
};
