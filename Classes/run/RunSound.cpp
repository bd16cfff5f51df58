/*
 * Gates the run's sounds on settings read from UserDefault on each call, so a changed setting
 * takes effect with the next sound.
 */
#include "run/RunSound.h"

#include "core/EntityMgr.h"
#include "core/StoredKeys.h"
#include "kite/AudioEngine.h"
#include "kite/UserDefault.h"

namespace runsound {

bool effectsOn() {
    return kite::UserDefault::getInstance()->getBoolForKey(storedkeys::kIsPlayEffects, true);
}

bool musicOn() {
    return kite::UserDefault::getInstance()->getBoolForKey(storedkeys::kIsPlayMusic, true);
}

void playEffect(const char* file) {
    // Effects asked for while the boss flag is set are dropped, not queued.
    if (!effectsOn() || EntityMgr::instance()->getisBossEffectPlay())
        return;
    kite::AudioEngine::getInstance()->playEffect(file);
}

void playMusic(const char* file) {
    if (musicOn())
        kite::AudioEngine::getInstance()->playBackgroundMusic(file, true);
}

}  // namespace runsound
