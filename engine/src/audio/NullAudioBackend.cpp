/*
 * Provides the silent back end: requests succeed and have no effect, so callers run the same way
 * without a sound device.
 */
#include "audio/AudioBackends.h"

namespace kite {

namespace {

class NullAudioBackend : public AudioBackend {
public:
    bool playMusic(const std::string&, bool) override { return true; }
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    // Counting up before returning makes the first id 1, which keeps 0 free as the value
    // AudioEngine::playEffect returns for a sound that did not start.
    unsigned playEffect(const std::string&, bool) override { return ++m_nextId; }
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}
    void shutdown() override {}

private:
    unsigned m_nextId = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> createNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace kite
