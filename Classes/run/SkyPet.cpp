/*
 * Shows the pet beside the craft and keeps it moving on its own. init picks the frames of the
 * current pet and starts two endless actions on one sprite, which pausePet and resumePet hold and
 * release.
 */
#include "run/SkyPet.h"

#include <cstdlib>
#include <string>

#include "core/AnimationManager.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/RunRandom.h"
#include "kite/kite.h"

using namespace kite;

SkyPet* SkyPet::create() {
    return createWithInit<SkyPet>();
}

SkyPet::SkyPet() {
    EntityMgr::instance()->setSkyPet(this);
}

SkyPet::~SkyPet() {
    if (EntityMgr::instance()->getSkyPet() == this)
        EntityMgr::instance()->setSkyPet(nullptr);
}

bool SkyPet::init() {
    if (!Layer::init())
        return false;
    // Pet numbers carry an offset of 10: number 12 loads actor_pet2_stand0.png.
    const int pet = EntityMgr::instance()->m_gameParameter.m_currentPet - 10;
    const std::string prefix = "actor_pet" + std::to_string(pet) + "_stand";
    m_petSprite = framesprite::spriteOrFallback(prefix + "0.png");
    m_petSprite->setPosition(100, 350);
    addChild(m_petSprite);
    m_petSprite->runAction(RepeatForever::create(Animate::create(
        AnimationManager::instance()->createAnimationByNameAndCount(prefix.c_str(), 6, 0.2f))));

    PointArray* points = PointArray::create();
    points->addControlPoint(Vec2(0, 0));
    for (int i = 0; i < 5; ++i) {
        const float x = float(runrandom::next() % 100);
        const float y = float(runrandom::next() % 70);
        points->addControlPoint(Vec2(x, y));
    }
    CatmullRomBy* there = CatmullRomBy::create(3, points);
    // The path is relative and then runs back along itself, so each round ends where it began and
    // the pet does not drift away.
    m_petSprite->runAction(RepeatForever::create(Sequence::create(there, there->reverse())));
    return true;
}

void SkyPet::pausePet() {
    // The endless actions belong to the sprite, so it is paused as well as the layer.
    m_petSprite->pauseSchedulerAndActions();
    pauseSchedulerAndActions();
}

void SkyPet::resumePet() {
    m_petSprite->resumeSchedulerAndActions();
    resumeSchedulerAndActions();
}
