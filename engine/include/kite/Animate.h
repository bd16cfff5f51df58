#pragma once
// The frame-animation action; it lives beside the sprite and the animation it drives.
#include "kite/Action.h"

namespace kite {

class Animation;

/// Plays an Animation on a Sprite; ends on the last frame (the original is not restored).
class Animate : public ActionInterval {
public:
    /// Plays the animation on the sprite it runs on (null when the animation is null).
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animate* reverse() const override;
    Animate* clone() const override;
    Animation* getAnimation() const { return m_animation; }
    ~Animate() override;

private:
    Animation* m_animation = nullptr;
    int m_lastFrame = -1;
};

}  // namespace kite
