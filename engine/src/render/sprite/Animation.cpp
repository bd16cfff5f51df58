/*
 * Holds ordered lists of sprite frames with their timing, and a global cache that finds such
 * animations by name. Ownership is by reference count: an animation retains its frames, and the
 * cache retains its animations. Removing an animation from the cache therefore destroys it only if
 * nobody else holds it.
 */
#include "kite/Animation.h"

#include "kite/Log.h"
#include "kite/SpriteFrameCache.h"

namespace kite {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    Animation* a = create();
    // Null entries are dropped by addSpriteFrame, so the animation may end up with fewer frames
    // than the list.
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->m_delay = delayPerUnit;
    a->m_loops = loops;
    return a;
}

Animation::~Animation() {
    for (SpriteFrame* f : m_frames)
        f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    // One retain per entry: a frame added twice is retained twice, and the destructor releases it
    // twice.
    frame->retain();
    m_frames.push_back(frame);
}

bool Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!f) {
        KITE_WARN("animation frame missing: %s", name.c_str());
        return false;
    }
    addSpriteFrame(f);
    return true;
}

namespace {
AnimationCache* g_animationCache = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    if (!g_animationCache)
        g_animationCache = new AnimationCache();
    return g_animationCache;
}

void AnimationCache::destroyInstance() {
    if (!g_animationCache)
        return;
    // Deleting the cache alone would leak the references it holds. A later getInstance call
    // creates a new, empty cache.
    g_animationCache->removeAllAnimations();
    delete g_animationCache;
    g_animationCache = nullptr;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation)
        return;
    // Retained before the old entry is released, so adding the same animation again under its name
    // cannot destroy it.
    animation->retain();
    auto it = m_animations.find(name);
    if (it != m_animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        m_animations[name] = animation;
    }
}

// The result is not retained for the caller; someone who keeps it beyond the cache entry needs a
// reference of their own.
Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = m_animations.find(name);
    if (it == m_animations.end())
        return;
    // The pointer is saved first because erasing makes the iterator invalid.
    Animation* a = it->second;
    m_animations.erase(it);
    a->release();
}

void AnimationCache::removeAllAnimations() {
    // The map is emptied before anything is released, so code run by a destructor finds an empty
    // cache and cannot disturb this loop.
    auto all = std::move(m_animations);
    m_animations.clear();
    for (auto& [name, a] : all)
        a->release();
}

}  // namespace kite
