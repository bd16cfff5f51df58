#pragma once
// Builds frame animations from numbered sprite frames and keeps the often-used ones in the
// engine's animation cache, so that enemies, bosses, pickups and dialogs fetch them by key.
#include <array>

#include "ans/Singleton.h"
#include "core/AnimationKey.h"
#include "kite/Animation.h"
#include "kite/Ref.h"

class AnimationManager : public ans::Singleton<AnimationManager> {
public:
    /// The frame a missing frame is replaced by.
    static constexpr const char* kFallbackFrame = "ui_guanb0.png";

    /// One registered animation: its key, frame-name prefix, frame count and seconds per frame.
    struct Entry {
        AnimationKey key;
        const char* prefix;
        int frames;
        float delay;
    };
    static const std::array<Entry, 25> kEntries;

    AnimationManager() = default;
    ~AnimationManager() override = default;

    /// A new, uncached animation of "<prefix><n>.png" for n = 0 .. count - 1; a frame missing
    /// from the frame cache is replaced by "ui_guanb0.png".
    kite::Animation* createAnimationByNameAndCount(const char* prefix, int count, float delay);
    /// Registers the hub's animations (28, 29, 30).
    void initAnimationMap();
    /// Registers the run's animations (30 first, then the enemies', bosses' and pickups').
    void initAnimationMapGamelayer();
    /// The cached animation of a key, or null.
    kite::Animation* getAnimation(AnimationKey key);

private:
    void registerKey(AnimationKey key);
};
