#pragma once
// The shell a boss's gun fires: it curves towards the player's side and strikes at the end of
// its path unless it is shot down first.
#include "enemies/EnemyModel.h"

class Missile : public EnemyModel {
public:
    /// The default shell ("bossBullet.png").
    Missile();
    /// The mechanical monkey's shell ("machineMonkeybullet.png"); the int is ignored.
    explicit Missile(int variant);
    bool init() override;
    void run() override;
    void die() override;
    void hurt(int damage, kite::Vec2 point) override { EnemyModel::hurt(damage, point); }
    kite::Rect collisionRect() override;
    virtual void enemyMoveFinished(kite::Node* node);
    virtual void burstFinished(kite::Node* node);
    virtual void updateSmoke(float dt);

    void setAngle(int degrees) { m_angle = degrees; }
    int getAngle() const { return m_angle; }
    void setTargetPoint(const kite::Vec2& p) { m_targetPoint = p; }
    const kite::Vec2& getTargetPoint() const { return m_targetPoint; }
    int getVariant() const { return m_variant; }

private:
    int m_angle = 0;
    kite::Vec2 m_targetPoint;
    int m_variant = 1;
};
