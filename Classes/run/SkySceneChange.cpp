/*
 * Builds a white layer the size of the window and registers it with EntityMgr for its lifetime;
 * draw skips the fill whenever the displayed opacity is zero.
 */
#include "run/SkySceneChange.h"

#include "core/EntityMgr.h"
#include "kite/Director.h"

SkySceneChange* SkySceneChange::SkySceneChangeWith() {
    auto* layer = new SkySceneChange();
    if (layer->initSkySceneChangeWith()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

SkySceneChange::SkySceneChange() {
    EntityMgr::instance()->setSkySceneChange(this);
}

SkySceneChange::~SkySceneChange() {
    // A newer layer may have registered itself by now, so the entry is cleared only while it still
    // points here.
    if (EntityMgr::instance()->getSkySceneChange() == this)
        EntityMgr::instance()->setSkySceneChange(nullptr);
}

bool SkySceneChange::initSkySceneChangeWith() {
    const kite::Size s = kite::Director::getInstance()->getWinSize();
    return initWithColor(kite::Color4B(255, 255, 255, 255), s.width, s.height);
}

void SkySceneChange::draw(kite::Renderer& renderer, const kite::AffineTransform& nodeToWorld) {
    if (getDisplayedOpacity() == 0)
        return;
    LayerColor::draw(renderer, nodeToWorld);
}
