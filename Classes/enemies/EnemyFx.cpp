#include "enemies/EnemyFx.h"

namespace enemyfx {

kite::ParticleSystem* make(const char* plist, const kite::Vec2& at) {
    kite::ParticleSystem* fx = kite::ParticleSystem::create(plist);
    if (!fx)
        return nullptr;
    fx->setPosition(at);
    fx->setAutoRemoveOnFinish(true);
    return fx;
}

kite::ParticleSystem* burst(kite::Node* parent, const char* plist, const kite::Vec2& at,
                            int zOrder) {
    if (!parent)
        return nullptr;
    kite::ParticleSystem* fx = make(plist, at);
    if (fx)
        parent->addChild(fx, zOrder);
    return fx;
}

}  // namespace enemyfx
