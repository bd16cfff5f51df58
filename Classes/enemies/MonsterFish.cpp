/*
 * Sends an enemy from the lower right corner along two joined random curves to the left side,
 * where enemyMoveFinished makes it strike and die. init has to set the picture and the position
 * before run, which measures both to build the path.
 */
#include "enemies/MonsterFish.h"

#include <cstdlib>

#include "core/AnimationKey.h"
#include "core/RunRandom.h"
#include "enemies/EnemyManager.h"
#include "kite/Actions.h"

MonsterFish* MonsterFish::create() {
    return kite::createWithInit<MonsterFish>();
}

MonsterFish::MonsterFish() {
    m_enemyKind = 2;
    m_score = 5.0f;
    m_Scale = 0.6f;
    applyStrength(enemytables::kBat);
}

bool MonsterFish::init() {
    if (!EnemyModel::init())
        return false;
    loopAnimation(makePicture("bianfu0.png"), ANIM_BIANFU);
    setPosition(m_winSize.width + halfPicture().width, 0);
    run();
    placeHpBar(kite::Vec2(0, halfPicture().height));
    return true;
}

void MonsterFish::run() {
    const float W = m_winSize.width, H = m_winSize.height;
    const int g = int(W) / 10;
    const float h = halfPicture().height * 2;
    const float t = enemytables::kBatPathTime * 0.5f;
    const kite::Vec2 start = getPosition();

    // On a 960 by 640 screen g is 96, so this curve ends at an x of 480 to 863. The height drawn
    // for the end keeps half a picture clear of the top and bottom edges.
    kite::BezierConfig first;
    first.controlPoint_1 = start;
    first.controlPoint_2 =
        kite::Vec2(0.75f * W, float(runrandom::next() % long(int(H) + 170)) - 100);
    first.endPosition =
        kite::Vec2(float(5 * g + int(runrandom::next() % long(4 * g))),
                   float(int(float(runrandom::next() % long(int(H) - int(h))) + h / 2)));
    kite::BezierConfig second;
    // This is the original start, not the end of the first curve, so the path is pulled back to
    // the right before it turns to its fixed end at a tenth of the width.
    second.controlPoint_1 = start;
    second.controlPoint_2 =
        kite::Vec2(float(int(float(runrandom::next() % long(int(W) / 2)) + W / 2)),
                   float(runrandom::next() % long(int(H) + 170)) - 100);
    second.endPosition = kite::Vec2(W / 10, H / 2);
    runAction(kite::Sequence::create(
        kite::BezierTo::create(t, first), kite::BezierTo::create(t, second),
        kite::CallFuncN::create(this, kite::sel(&MonsterFish::enemyMoveFinished))));
}

void MonsterFish::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void MonsterFish::die() {
    kite::RefPtr<MonsterFish> keep(this);
    EnemyModel::die();
    removeFromParent();
}
