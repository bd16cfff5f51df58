#pragma once
// A flying gun a wounded boss calls in: it hovers in a lane and shoots at the player; when it
// dies the boss calls the next one 5 s later.
#include "enemies/EnemyModel.h"

class BossBrother : public EnemyModel {
public:
    static BossBrother* create();
    /// The mechanical monkey's flying gun; the int is ignored.
    static BossBrother* createWith(int variant);
    BossBrother();
    explicit BossBrother(int variant);
    bool init() override;
    void run() override;
    void die() override;
    void hurt(int damage, kite::Vec2 point) override;
    void pauseEnemy() override;
    void resumePause() override;
    void hurtFinished(kite::Node* node) override { EnemyModel::hurtFinished(node); }
    virtual void addNewBullet(float dt);

    void beginFire(kite::Node* node);

    bool isFiring() const { return m_isFire; }
    int getShowY() const { return m_showY; }

protected:
    void hover();
    /// The lane, the entry point just off the right edge, the flight in, bar and hover.
    void enterStage(float barLift);

    int m_variant = 1;
    int m_showY = 0;
    kite::Sprite* m_shaftSprite = nullptr;
    bool m_isFire = false;
};
