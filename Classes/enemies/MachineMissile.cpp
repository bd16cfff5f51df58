/*
 * Flies a missile left by half the window's width in 1 s, puffing smoke every 0.1 s, and strikes
 * at the end. init() starts both the smoke timer and the flight.
 */
#include "enemies/MachineMissile.h"

#include "enemies/EnemyFx.h"
#include "kite/Actions.h"

MachineMissile* MachineMissile::create() {
    return kite::createWithInit<MachineMissile>();
}

MachineMissile::MachineMissile() {
    m_enemyKind = 5;
    m_score = 5.0f;
    applyStrength(enemytables::kMachineMissile);
}

bool MachineMissile::init() {
    if (!EnemyModel::init())
        return false;
    makePicture("missile.png");
    schedule(kite::sel(&MachineMissile::updateSmoke), 0.1f);
    run();
    return true;
}

void MachineMissile::run() {
    // The move is relative, which lets MachineBoss::addMissile() set the position after create()
    // has already called run().
    runAction(kite::Sequence::create(
        kite::MoveBy::create(1.0f, kite::Vec2(-m_winSize.width / 2, 0)),
        kite::CallFuncN::create(this, kite::sel(&MachineMissile::enemyMoveFinished))));
}

void MachineMissile::updateSmoke(float) {
    if (kite::ParticleSystem* puff = enemyfx::burst(this, "ParticleSystem/missiletile.plist",
                                                    kite::Vec2(halfPicture().width, 0)))
        puff->setDuration(0.1f);
}

void MachineMissile::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void MachineMissile::die() {
    kite::RefPtr<MachineMissile> keep(this);
    EnemyModel::die();
    removeFromParent();
}
