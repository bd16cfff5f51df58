/*
 * Plays an Animation on a sprite by turning the action's progress into a frame index. The action
 * holds a reference to the animation and takes its duration from it at creation. While running,
 * update sets a frame on the sprite when the index changes.
 */
#include "kite/Animate.h"

#include <algorithm>
#include <vector>

#include "core/actions/Autoreleased.h"
#include "kite/Animation.h"
#include "kite/Log.h"
#include "kite/Sprite.h"

namespace kite {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        KITE_ERROR("Animate: null animation");
        return nullptr;
    }
    auto* a = new Animate();
    animation->retain();
    a->m_animation = animation;
    a->initWithDuration(animation->getDuration());
    return autoreleased(a);
}

Animate::~Animate() {
    if (m_animation)
        m_animation->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update after a start or restart sets a frame.
    m_lastFrame = -1;
    if (!dynamic_cast<Sprite*>(target))
        KITE_ERROR("Animate on a node that is not a sprite");
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    if (!sprite || frames.empty())
        return;
    const int n = static_cast<int>(frames.size());
    // A loop count of 0 is played once.
    const int total = n * static_cast<int>(std::max(1u, m_animation->getLoops()));
    // Ends on the last frame: t = 1 shows frame n - 1.
    int index = std::min(total - 1, static_cast<int>(t * float(total)));
    // Wraps the running count into one loop. With 4 frames and 2 loops, t = 0.6 gives 4.8, cut to
    // 4, which is frame 0 of the second loop.
    index %= n;
    if (index != m_lastFrame) {
        m_lastFrame = index;
        sprite->setDisplayFrame(frames[static_cast<size_t>(index)]);
    }
}

// Builds a new Animation with the frames in reverse order, whereas clone shares the existing one.
Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(m_animation->getFrames().rbegin(),
                                     m_animation->getFrames().rend());
    return create(Animation::createWithSpriteFrames(frames, m_animation->getDelayPerUnit(),
                                                    m_animation->getLoops()));
}

Animate* Animate::clone() const {
    return create(m_animation);
}

}  // namespace kite
