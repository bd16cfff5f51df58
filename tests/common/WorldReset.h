#pragma once
// The one reset the game tests, the network tests and the benchmarks start and end with, so
// that no singleton of an earlier test or benchmark leaks into the next one.
#include "core/AnimationManager.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "kite/kite.h"

namespace testcommon {

/// Drops every singleton the game and the engine keep: the director with its scenes, the
/// registry, the text table, the animation registry, the frame and animation caches, the
/// stored settings and the notification centre.
inline void resetWorld() {
    kite::Director::reset();
    ConfigMgr::destroyInstance();
    EntityMgr::destroyInstance();
    AnimationManager::destroyInstance();
    kite::AnimationCache::destroyInstance();
    kite::SpriteFrameCache::destroyInstance();
    kite::UserDefault::destroyInstance();
    kite::NotificationCenter::destroyInstance();
}

}  // namespace testcommon
