/*
 * Makes a sprite from a cached sprite frame or, failing that, from an image file, so a frame wins
 * over a file of the same name.
 */
#include "widgets/WidgetUtil.h"

#include "kite/FileUtils.h"
#include "kite/Log.h"
#include "kite/Sprite.h"
#include "kite/SpriteFrameCache.h"

namespace kite {

Sprite* createSpriteFromFrameOrFile(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name)) {
        return Sprite::createWithSpriteFrame(frame);
    }
    if (FileUtils::getInstance()->isFileExist(name)) {
        return Sprite::create(name);
    }
    KITE_ERROR("picture \"%s\" is neither a sprite frame nor a file", name.c_str());
    return nullptr;
}

}  // namespace kite
