#pragma once
// Sprite frames by name, loaded from plist sheets (frames dictionary, formats 0 to 3, rotated
// frames, offsets; the texture named in the metadata, relative to the plist's folder).
// A later sheet's frame replaces an earlier one of the same name. Lookups have no side effect.
#include <map>
#include <string>

#include "kite/SpriteFrame.h"

namespace kite {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();
    /// Adds the frames of a sheet; false (logged) when the plist or its texture is unusable.
    bool addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame, or null when missing.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    /// Forgets frames that nothing else holds.
    void removeUnusedSpriteFrames();
    /// Forgets every frame (live sprites keep theirs).
    void removeSpriteFrames();
    size_t count() const { return m_frames.size(); }

private:
    std::map<std::string, SpriteFrame*> m_frames;  // retained
};

}  // namespace kite
