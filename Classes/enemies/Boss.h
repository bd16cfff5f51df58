#pragma once
// The first boss line: a flying ship crewed by a creature whose gun swings and fires missiles;
// once wounded it calls in flying guns. MonkeyBoss is its mechanical-monkey variant.
#include "enemies/EnemyModel.h"

class Missile;

class Boss : public EnemyModel {
public:
    static Boss* create();
    Boss();
    bool init() override;
    void run() override;
    void die() override;
    void hurt(int damage, kite::Vec2 point) override;
    kite::Rect collisionRect() override;
    void pauseEnemy() override;
    void resumePause() override;
    void hurtFinished(kite::Node* node) override;
    virtual void addNewBullet(float dt);
    virtual void addFlyGunAfterDelay(kite::Node* node);
    virtual void burstFinished(kite::Node* node);
    virtual void addMissile(kite::Node* node);

    void beginFire(kite::Node* node);
    void enemyMoveFinished(kite::Node*) {}
    /// Calls in a flying gun after the delay (the delay runs on the ship).
    void addFlyGun(float delay);

    int getGunAngle() const { return m_gunAngle; }
    void setGunAngle(int degrees) { m_gunAngle = degrees; }
    bool isFiring() const { return m_isFire; }
    bool flyGunCalled() const { return m_flyGunCalled; }
    kite::Sprite* getGunSprite() const { return m_gunSprite; }

protected:
    /// Builds the pictures; MonkeyBoss has no crew and other frames.
    virtual void buildPictures();
    /// Where a missile starts and whither it flies, for the gun's current angle.
    virtual kite::Vec2 missileStart() const;
    virtual kite::Vec2 missileTarget() const;
    /// Sends the new shell from the gun at its current angle (nothing once the boss is dead).
    void fireMissile(Missile* missile);
    void pulseRed(kite::Sprite* part, float scale);
    void hoverForever(kite::Node* node);

    kite::Sprite* m_hearSprite = nullptr;
    kite::Sprite* m_eyeSprite = nullptr;
    kite::Sprite* m_bodySprite = nullptr;
    kite::Sprite* m_gunSprite = nullptr;
    int m_gunAngle = 0;
    bool m_isFire = false;
    bool m_flyGunCalled = false;
};
