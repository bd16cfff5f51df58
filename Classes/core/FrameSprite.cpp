#include "core/FrameSprite.h"

#include <set>

#include "kite/Log.h"
#include "kite/SpriteFrameCache.h"

namespace framesprite {

kite::SpriteFrame* frameOrFallback(const std::string& name) {
    kite::SpriteFrameCache* cache = kite::SpriteFrameCache::getInstance();
    if (kite::SpriteFrame* frame = cache->spriteFrameByName(name))
        return frame;
    kite::SpriteFrame* fallback = cache->spriteFrameByName(kFallbackFrame);
    // Once per name: a gap in a sheet should be visible in the log without flooding it.
    static std::set<std::string> reported;
    if (reported.insert(name).second) {
        if (fallback)
            KITE_WARN("frame %s is missing; showing %s", name.c_str(), kFallbackFrame);
        else
            KITE_WARN("frame %s is missing and so is %s", name.c_str(), kFallbackFrame);
    }
    return fallback;
}

kite::Sprite* spriteOrFallback(const std::string& name) {
    kite::SpriteFrame* frame = frameOrFallback(name);
    return frame ? kite::Sprite::createWithSpriteFrame(frame) : kite::Sprite::create();
}

}  // namespace framesprite
