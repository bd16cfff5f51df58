/*
 * Brings a shooter in from beyond the right edge along a curve, then has it fire on a 2 s timer
 * from where it stopped. Control passes from init() to run(), from the end of the curve to
 * beginFire(), and from the timer to addNewBullet(); die() drops the bullets.
 */
#include "enemies/SuperRemote.h"

#include <cstdlib>

#include "core/AnimationKey.h"
#include "core/RunRandom.h"
#include "enemies/EnemyManager.h"
#include "kite/Actions.h"

SuperRemote* SuperRemote::create() {
    return kite::createWithInit<SuperRemote>();
}

SuperRemote::SuperRemote() {
    m_enemyKind = 4;
    m_score = 1.0f;
    m_Scale = 0.67f;
    applyStrength(enemytables::kSuperRemote);
    armWithBullets();
}

bool SuperRemote::init() {
    if (!EnemyModel::init())
        return false;
    const bool pumpkinHead = runrandom::next() % 2 == 1;
    loopAnimation(makePicture(pumpkinHead ? "nangua0.png" : "kulou0.png"),
                  pumpkinHead ? ANIM_NANGUA : ANIM_KULOU);
    EnemyManager* mgr = manager();
    const float y = mgr ? float(mgr->getEnemyShowPositionY()) : m_winSize.height / 2;
    setPosition(m_winSize.width + halfPicture().width, y);
    run();
    placeHpBar(kite::Vec2(0, halfPicture().height));
    return true;
}

void SuperRemote::run() {
    const float W = m_winSize.width, H = m_winSize.height;
    const int g = int(W / 10);
    const float h = halfPicture().height * 2;
    const float t = enemytables::kSuperRemotePathTime * 0.5f;
    kite::BezierConfig path;
    path.controlPoint_1 = getPosition();
    path.controlPoint_2 =
        kite::Vec2(0.75f * W, float(runrandom::next() % long(int(H) + 170)) - 100);
    // In a window 800 wide g is 80, so x falls in 320 to 639. The height falls between h / 2 and H
    // - h / 2, which keeps the whole picture in view and needs a window taller than the picture.
    path.endPosition =
        kite::Vec2(float(4 * g + int(runrandom::next() % long(4 * g))),
                   float(int(float(runrandom::next() % long(int(H) - int(h))) + h / 2)));
    runAction(
        kite::Sequence::create(kite::BezierTo::create(t, path),
                               kite::CallFuncN::create(this, kite::sel(&SuperRemote::beginFire))));
}

void SuperRemote::beginFire(kite::Node*) {
    // A shooter killed during the curve must not start the timer.
    if (m_isDead)
        return;
    m_isFire = true;
    schedule(kite::sel(&SuperRemote::addNewBullet), 2.0f);
}

void SuperRemote::addNewBullet(float) {
    // The target's x is a tenth of the window's height, as the shooter has always aimed.
    const float H = m_winSize.height;
    const kite::Vec2 target(H / 10, float(runrandom::next() % long(2 * int(float(int(H)) / 5))));
    shootBullet(target);
}

void SuperRemote::die() {
    // EnemyModel::die() runs after the removal here, so the extra reference must last until the
    // end.
    kite::RefPtr<SuperRemote> keep(this);
    dropBullets();
    removeFromParent();
    EnemyModel::die();
}
