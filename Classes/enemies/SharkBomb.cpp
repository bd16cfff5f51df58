/*
 * Flies a bomb along an arc computed step by step from its start point and angle. A timer set in
 * init calls updatePosition, which ends the flight with a strike at the left or a plain death
 * below the screen.
 */
#include "enemies/SharkBomb.h"

#include "core/AnimationKey.h"

SharkBomb* SharkBomb::createWith(const kite::Vec2& start, int angle) {
    auto* bomb = new SharkBomb(start, angle);
    if (!bomb->init()) {
        delete bomb;
        return nullptr;
    }
    bomb->autorelease();
    return bomb;
}

SharkBomb::SharkBomb(const kite::Vec2& start, int angle) : m_start(start), m_angle(angle) {
    m_enemyKind = 6;
    m_score = 5.0f;
    applyStrength(enemytables::kSharkBomb);
}

bool SharkBomb::init() {
    if (!EnemyModel::init())
        return false;
    hideHpBar();
    loopAnimation(makePicture("sharkBomb0.png"), ANIM_SHARKBOMB);
    setPosition(m_start);
    // An angle of 30 gives a first rise of 10, then 9, 8 and so on, so the bomb peaks 55 above its
    // start.
    m_speedY = float(m_angle) / 3;
    m_speedX = 14.0f;
    schedule(kite::sel(&SharkBomb::updatePosition), 0.02f);
    return true;
}

void SharkBomb::updatePosition(float) {
    if (m_isDead)
        return;
    setPosition(getPositionX() - m_speedX, getPositionY() + m_speedY);
    m_speedY -= 1;
    // Tested first, so a bomb past both limits in one step still strikes.
    if (getPositionX() < m_winSize.width / 10) {
        strikeAndDie();
    } else if (getPositionY() < 0) {
        die();
    }
}

void SharkBomb::die() {
    if (m_isDead)
        return;
    kite::RefPtr<SharkBomb> keep(this);
    unschedule(kite::sel(&SharkBomb::updatePosition));
    EnemyModel::die();
    removeFromParent();
}
