/*
 * Flies a missile along a curve through its target point and strikes at the end unless it is shot
 * down first. init() calls run() at once, and run() reads the position, m_angle and m_targetPoint,
 * so these have to be set before init(). die() stops the flight and leaves the burst and the
 * removal to burstFinished().
 */
#include "enemies/Missile.h"

#include "enemies/EnemyFx.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemySound.h"
#include "kite/Actions.h"

Missile::Missile() {
    m_enemyKind = 5;
    m_score = 5.0f;
    applyStrength(enemytables::kMissile);
}

// The argument is not read; choosing this constructor sets the variant, which makes init() take
// the second picture.
Missile::Missile(int) : Missile() {
    m_variant = 5;
}

bool Missile::init() {
    if (!EnemyModel::init())
        return false;
    hideHpBar();
    kite::Sprite* picture =
        makePicture(m_variant == 1 ? "bossBullet.png" : "machineMonkeybullet.png");
    // This anchor puts the picture's centre 1.7 widths left of the node's position, which
    // collisionRect() and burstFinished() allow for.
    picture->setAnchorPoint(kite::Vec2(2.2f, 0.5f));
    schedule(kite::sel(&Missile::updateSmoke), 0.1f);
    run();
    return true;
}

void Missile::run() {
    setRotation(float(m_angle));
    runAction(kite::RotateTo::create(1.0f, 0));
    kite::PointArray* points = kite::PointArray::create(3);
    points->addControlPoint(getPosition());
    points->addControlPoint(m_targetPoint);
    points->addControlPoint(kite::Vec2(m_winSize.width * 0.25f, m_targetPoint.y));
    runAction(kite::Sequence::create(
        kite::CardinalSplineTo::create(3.0f, points, 0),
        kite::CallFuncN::create(this, kite::sel(&Missile::enemyMoveFinished))));
}

void Missile::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void Missile::updateSmoke(float) {
    EnemyManager* mgr = manager();
    if (!mgr)
        return;
    kite::ParticleSystem* puff = enemyfx::burst(mgr, "ParticleSystem/missiletile.plist",
                                                kite::Vec2(getPositionX() - 76.8f, getPositionY()));
    if (puff)
        puff->setDuration(0.1f);
}

kite::Rect Missile::collisionRect() {
    const kite::Size s = EnemySprite ? EnemySprite->getContentSize() : kite::Size();
    // With a picture 100 wide the area runs from x - 210 to x - 130, inside the drawn x - 220 to x
    // - 120.
    return kite::Rect(getPositionX() - 1.7f * s.width - 0.4f * s.width,
                      getPositionY() - 0.4f * s.height, 0.8f * s.width, 0.8f * s.height);
}

void Missile::die() {
    if (m_isDead)
        return;
    kite::RefPtr<Missile> keep(this);
    enemysound::playOverBoss("explodeEffect.mp3");
    m_isDead = true;
    // A shell that is shot down must not strike at the end of its path any more.
    stopAllActions();
    unschedule(kite::sel(&Missile::updateSmoke));
    // Without a picture burstFinished() removes the node right here, and keep holds it for the
    // array step that follows.
    if (EnemySprite)
        EnemySprite->runAction(kite::CallFuncN::create(this, kite::sel(&Missile::burstFinished)));
    else
        burstFinished(nullptr);
    if (EnemyManager* mgr = manager(); mgr && mgr->getEnemyArray())
        mgr->getEnemyArray()->removeObject(this);
}

void Missile::burstFinished(kite::Node*) {
    kite::RefPtr<Missile> keep(this);
    const float w = EnemySprite ? EnemySprite->getContentSize().width : 0;
    showBurst(kite::Vec2(getPositionX() - 1.7f * w, getPositionY()));
    removeFromParent();
}
