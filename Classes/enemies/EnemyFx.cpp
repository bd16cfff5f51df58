#include "enemies/EnemyFx.h"

#include "core/EntityMgr.h"

namespace enemyfx {

kite::ParticleSystem* make(const char* plist, const kite::Vec2& at) {
    // Effects come with every hit and coin: a finished one of the same file is started again.
    // Its callers change only its emission time, which is set back to the file's; its parent
    // is always of one kind per file, so the texture a batch gave it stays right.
    RunPools::Effects& pool = EntityMgr::instance()->getRunPools().effectsOf(plist);
    kite::ParticleSystem* fx = pool.systems.take();
    if (fx) {
        fx->resetSystem();
        fx->setDuration(pool.duration);
    } else {
        fx = kite::ParticleSystem::create(plist);
        if (!fx)
            return nullptr;
        pool.duration = fx->getDuration();
        pool.systems.keep(fx);
    }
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
