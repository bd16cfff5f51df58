/*
 * Moves a bomb in a straight line between two fixed points over 2 s and strikes on arrival. init()
 * starts the flight itself, so both points must come in through the constructor.
 */
#include "enemies/MachineBomb.h"

#include "kite/Actions.h"

MachineBomb* MachineBomb::createWith(const kite::Vec2& start, const kite::Vec2& end) {
    auto* bomb = new MachineBomb(start, end);
    if (!bomb->init()) {
        delete bomb;
        return nullptr;
    }
    bomb->autorelease();
    return bomb;
}

MachineBomb::MachineBomb(const kite::Vec2& start, const kite::Vec2& end)
    : m_startPoint(start), m_endPoint(end) {
    m_enemyKind = 5;
    m_score = 5.0f;
    applyStrength(enemytables::kMachineBomb);
}

bool MachineBomb::init() {
    if (!EnemyModel::init())
        return false;
    hideHpBar();
    makePicture("bomb.png");
    run();
    return true;
}

void MachineBomb::run() {
    setPosition(m_startPoint);
    runAction(kite::Sequence::create(
        kite::MoveTo::create(2.0f, m_endPoint),
        kite::CallFuncN::create(this, kite::sel(&MachineBomb::enemyMoveFinished))));
}

void MachineBomb::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void MachineBomb::die() {
    // Holds the bomb until removeFromParent() has returned, even if an earlier step drops the last
    // other reference.
    kite::RefPtr<MachineBomb> keep(this);
    EnemyModel::die();
    removeFromParent();
}
