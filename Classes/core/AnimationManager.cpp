/*
 * Turns a table of frame prefixes, counts and delays into animations held in the shared animation
 * cache. Two init calls each register one set of keys, for the hub and for a run, and getAnimation
 * later reads the cache by the same key name. It builds nothing itself, so the set that holds a
 * key must be registered before the key is asked for.
 */
#include "core/AnimationManager.h"

#include <cstdio>
#include <string>

#include "core/FrameSprite.h"

// Each entry gives key, file prefix, frame count and seconds per frame. The pig entry plays
// pig0.png to pig5.png at 0.1 each, 0.6 seconds a round.
const std::array<AnimationManager::Entry, 25> AnimationManager::kEntries{{
    {ANIM_PIG, "pig", 6, 0.1f},
    {ANIM_CHICKEN, "chicken", 6, 0.1f},
    {ANIM_LION, "lion", 6, 0.1f},
    {ANIM_HEAR, "hear", 6, 0.2f},
    {ANIM_EYE, "eye", 6, 0.2f},
    {ANIM_SHAFT, "shaft", 3, 0.1f},
    {ANIM_WARNING, "warning", 6, 0.1f},
    {ANIM_BIANFU, "bianfu", 6, 0.1f},
    {ANIM_NANGUA, "nangua", 6, 0.1f},
    {ANIM_PROPBALL, "propBall", 10, 0.2f},
    {ANIM_KULOU, "kulou", 6, 0.1f},
    {ANIM_XIAOCHOU, "xiaochou", 6, 0.1f},
    {ANIM_FIRE, "fire", 4, 0.2f},
    {ANIM_FACE, "face", 7, 0.2f},
    {ANIM_F, "f", 4, 0.2f},
    {ANIM_FLYMACHINE, "FlyMachine", 4, 0.2f},
    {ANIM_SMOKE, "smoke", 5, 0.2f},
    {ANIM_MACHINEFISH, "machineFish", 6, 0.2f},
    {ANIM_SHARKBOMB, "sharkBomb", 3, 0.2f},
    {ANIM_GUNFIRE, "gunFire", 5, 0.1f},
    {ANIM_GEAR, "gear", 3, 0.1f},
    {ANIM_WEAKPOINT, "weakPoint", 6, 0.2f},
    {ANIM_NIUDANJI, "niudanji", 6, 0.2f},
    {ANIM_NIUDANDONG, "niudandong", 8, 0.1f},
    {ANIM_LOADING, "loading", 8, 0.2f},
}};

namespace {

// ANIM_LOADING is in both sets, so either init alone provides it. A new entry in kEntries must
// also join a set, or it is never registered.
constexpr AnimationKey kHubSet[] = {ANIM_NIUDANJI, ANIM_NIUDANDONG, ANIM_LOADING};
constexpr AnimationKey kRunSet[] = {
    ANIM_LOADING,   ANIM_PIG,         ANIM_CHICKEN, ANIM_LION,    ANIM_XIAOCHOU,   ANIM_KULOU,
    ANIM_HEAR,      ANIM_EYE,         ANIM_SHAFT,   ANIM_WARNING, ANIM_NANGUA,     ANIM_BIANFU,
    ANIM_PROPBALL,  ANIM_FIRE,        ANIM_FACE,    ANIM_F,       ANIM_FLYMACHINE, ANIM_SMOKE,
    ANIM_SHARKBOMB, ANIM_MACHINEFISH, ANIM_GUNFIRE, ANIM_GEAR,    ANIM_WEAKPOINT,
};

// The cache name is the key's number in decimal. Storing and reading both use it, so they cannot
// drift apart.
std::string keyName(AnimationKey key) {
    return std::to_string(static_cast<int>(key));
}

}  // namespace

kite::Animation* AnimationManager::createAnimationByNameAndCount(const char* prefix, int count,
                                                                 float delay) {
    kite::Animation* animation = kite::Animation::create();
    for (int i = 0; i < count; ++i) {
        char name[128];
        std::snprintf(name, sizeof name, "%s%d.png", prefix, i);
        kite::SpriteFrame* frame = framesprite::frameOrFallback(name);
        // A frame that cannot be found is left out, which makes the animation shorter instead of
        // failing.
        if (frame)
            animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delay);
    return animation;
}

void AnimationManager::registerKey(AnimationKey key) {
    for (const Entry& e : kEntries) {
        // A key without an entry runs through the loop and registers nothing.
        if (e.key != key)
            continue;
        kite::Animation* animation = createAnimationByNameAndCount(e.prefix, e.frames, e.delay);
        kite::AnimationCache::getInstance()->addAnimation(animation, keyName(key));
        return;
    }
}

void AnimationManager::initAnimationMap() {
    for (AnimationKey key : kHubSet)
        registerKey(key);
}

void AnimationManager::initAnimationMapGamelayer() {
    for (AnimationKey key : kRunSet)
        registerKey(key);
}

kite::Animation* AnimationManager::getAnimation(AnimationKey key) {
    for (const Entry& e : kEntries) {
        if (e.key == key)
            return kite::AnimationCache::getInstance()->animationByName(keyName(key));
    }
    // Reached only for a key that has no entry in the table.
    return nullptr;
}
