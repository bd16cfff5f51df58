/*
 * Turns frame names into sprites and menu buttons. Each picture goes through frameOrFallback,
 * which asks the cache for the name and then for the fallback, and yields null only when both
 * lookups fail. The sprite functions answer that null with an empty sprite, so a gap in a sheet
 * changes the picture without stopping the screen. The button functions build the frame twice,
 * since the normal and pressed pictures are separate nodes.
 */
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
    // The second member of insert's result is true only if the name was new to the set.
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

bool initOrFallback(kite::Sprite& sprite, const std::string& name) {
    kite::SpriteFrame* frame = frameOrFallback(name);
    return frame ? sprite.initWithSpriteFrame(frame) : sprite.init();
}

kite::MenuItemSprite* shrinkingButton(const std::string& frame, kite::Ref* target,
                                      kite::SEL_MenuHandler handler) {
    // At 90 % the anchor moves back by a ninth of the lost tenth, so the picture shrinks
    // around the button's centre.
    constexpr float kPressedScale = 0.9f;
    // For a button 100 wide the pressed picture is 90 wide, and the anchor shifts it by 0.0556 *
    // 90 = 5, so it spans 5 to 95 and keeps its centre at 50.
    constexpr float kPressedAnchor = -0.055555556f;
    kite::Sprite* pressed = spriteOrFallback(frame);
    pressed->setScale(kPressedScale);
    pressed->setAnchorPoint(kite::Vec2(kPressedAnchor, kPressedAnchor));
    return kite::MenuItemSprite::create(spriteOrFallback(frame), pressed, target, handler);
}

kite::MenuItemSprite* dimmedButton(const std::string& frame, kite::Ref* target,
                                   kite::SEL_MenuHandler handler) {
    constexpr uint8_t kPressedOpacity = 100;
    kite::Sprite* pressed = spriteOrFallback(frame);
    pressed->setOpacity(kPressedOpacity);
    return kite::MenuItemSprite::create(spriteOrFallback(frame), pressed, target, handler);
}

}  // namespace framesprite
