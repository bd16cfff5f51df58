/*
 * Gates effects behind the stored setting and, in play, also behind the boss sound flag in
 * EntityMgr; a null file name is ignored, so callers may pass a missing sound.
 */
#include "enemies/EnemySound.h"

#include "core/EntityMgr.h"
#include "core/StoredKeys.h"
#include "kite/AudioEngine.h"
#include "kite/UserDefault.h"

namespace enemysound {

bool effectsOn() {
    return kite::UserDefault::getInstance()->getBoolForKey(storedkeys::kIsPlayEffects, true);
}

void play(const char* file) {
    if (file && effectsOn() && !EntityMgr::instance()->getisBossEffectPlay())
        kite::AudioEngine::getInstance()->playEffect(file);
}

void playOverBoss(const char* file) {
    if (file && effectsOn())
        kite::AudioEngine::getInstance()->playEffect(file);
}

}  // namespace enemysound
