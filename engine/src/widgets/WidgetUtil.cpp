#include "widgets/WidgetUtil.h"

#include "kite/FileUtils.h"
#include "kite/Log.h"
#include "kite/Sprite.h"
#include "kite/SpriteFrameCache.h"

namespace kite {

bool isNodeShown(const Node* node) {
    if (!node || !node->isRunning()) {
        return false;
    }
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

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
