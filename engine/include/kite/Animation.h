#pragma once
// Frame animations (frames + delay per frame + loops) and their cache by name.
// An animation holds its frames, so it survives a frame-cache purge.
#include <map>
#include <string>
#include <vector>

#include "kite/SpriteFrame.h"

namespace kite {

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    ~Animation() override;
    void addSpriteFrame(SpriteFrame* frame);
    /// Adds a frame of the frame cache; false when missing.
    bool addSpriteFrameWithName(const std::string& name);
    void setDelayPerUnit(float d) { m_delay = d; }
    float getDelayPerUnit() const { return m_delay; }
    void setLoops(unsigned loops) { m_loops = loops; }
    unsigned getLoops() const { return m_loops; }
    /// Kept for compatibility; animations always end on their last frame.
    void setRestoreOriginalFrame(bool) {}
    const std::vector<SpriteFrame*>& getFrames() const { return m_frames; }
    float getDuration() const { return m_delay * float(m_frames.size()) * float(m_loops); }

private:
    std::vector<SpriteFrame*> m_frames;  // retained
    float m_delay = 0.1f;
    unsigned m_loops = 1;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    /// Adds or replaces.
    void addAnimation(Animation* animation, const std::string& name);
    /// The animation, or null.
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();

private:
    std::map<std::string, Animation*> m_animations;  // retained
};

}  // namespace kite
