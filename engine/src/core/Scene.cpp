/*
 * Sets up a scene as large as the window, with a centred anchor that positioning ignores.
 */
#include "kite/Scene.h"

#include "kite/Director.h"

namespace kite {

Scene* Scene::create() {
    return createWithInit<Scene>();
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace kite
