/*
 * Plays music and effects through SDL_mixer, with one streamed track and up to 32 effects at a
 * time. Effects are loaded once and kept by path, and each started effect gets an id that is noted
 * against its channel so that it can be stopped later. open must succeed before the object is
 * used, and shutdown gives everything back in the reverse direction.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <vector>

#include "audio/AudioBackends.h"
#include "kite/Log.h"

namespace kite {

namespace {

constexpr int kChannels = 32;

int toMixVolume(float v) {
    return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

class SdlMixerBackend : public AudioBackend {
public:
    // Each failure undoes what was started before it and leaves m_open false, so the destructor
    // then has nothing to close.
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            KITE_WARN("audio: no audio subsystem (%s); sound is off", SDL_GetError());
            return false;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            KITE_WARN("audio: no audio device (%s); sound is off", Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        m_channelIds.assign(kChannels, 0);
        m_open = true;
        return true;
    }
    // The engine usually shuts the back end down first; m_open makes the second call do nothing.
    ~SdlMixerBackend() override { shutdown(); }

    bool playMusic(const std::string& fullPath, bool loop) override {
        stopMusic();
        m_music = Mix_LoadMUS(fullPath.c_str());
        if (!m_music) {
            KITE_WARN("audio: cannot load music \"%s\" (%s)", fullPath.c_str(), Mix_GetError());
            return false;
        }
        // The two play calls count differently: here 1 means play once, while for Mix_PlayChannel
        // 0 means no repeats. In both, -1 loops without end.
        if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0) {
            KITE_WARN("audio: cannot play \"%s\" (%s)", fullPath.c_str(), Mix_GetError());
            // The loaded track stays in m_music and is freed by the next stopMusic.
            return false;
        }
        return true;
    }
    void stopMusic() override {
        if (m_music) {
            Mix_HaltMusic();
            Mix_FreeMusic(m_music);
            m_music = nullptr;
        }
    }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void setMusicVolume(float v) override { Mix_VolumeMusic(toMixVolume(v)); }
    bool isMusicFinished() const override { return !m_music || Mix_PlayingMusic() == 0; }

    unsigned playEffect(const std::string& fullPath, bool loop) override {
        Mix_Chunk* chunk = load(fullPath);
        if (!chunk) {
            return 0;
        }
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) {
            return 0;  // every channel busy: the effect is dropped
        }
        Mix_Volume(channel, toMixVolume(m_effectsVolume));
        // Overwrites the id of the effect that used this channel before, so an old id cannot stop
        // the newcomer.
        m_channelIds[channel] = ++m_nextId;
        return m_nextId;
    }
    void stopEffect(unsigned id) override {
        for (int c = 0; c < kChannels; ++c) {
            // Zero marks a channel with no noted effect, so it must not match as an id.
            if (id != 0 && m_channelIds[c] == id) {
                Mix_HaltChannel(c);
                m_channelIds[c] = 0;
            }
        }
    }
    void pauseAllEffects() override { Mix_Pause(-1); }
    void resumeAllEffects() override { Mix_Resume(-1); }
    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        m_channelIds.assign(kChannels, 0);
    }
    void setEffectsVolume(float v) override {
        m_effectsVolume = v;
        Mix_Volume(-1, toMixVolume(v));
    }
    void preloadEffect(const std::string& fullPath) override { load(fullPath); }
    // Channel -1 means all channels, so unloading a loaded sound also silences the other effects.
    void unloadEffect(const std::string& fullPath) override {
        auto it = m_chunks.find(fullPath);
        if (it != m_chunks.end()) {
            // A chunk still playing must not be freed under the mixer.
            Mix_HaltChannel(-1);
            Mix_FreeChunk(it->second);
            m_chunks.erase(it);
        }
    }
    // Playback stops before the chunks are freed, and chunks and music go before the device
    // closes, since the mixer may still be reading them.
    void shutdown() override {
        if (!m_open) {
            return;
        }
        Mix_HaltChannel(-1);
        stopMusic();
        for (auto& [path, chunk] : m_chunks) {
            Mix_FreeChunk(chunk);
        }
        m_chunks.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_open = false;
    }

private:
    // Returns the cached chunk or loads it. The map owns the chunks; a failed load is not stored,
    // so the next request tries again.
    Mix_Chunk* load(const std::string& fullPath) {
        auto it = m_chunks.find(fullPath);
        if (it != m_chunks.end()) {
            return it->second;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
        if (!chunk) {
            KITE_WARN("audio: cannot load effect \"%s\" (%s)", fullPath.c_str(), Mix_GetError());
            return nullptr;
        }
        m_chunks[fullPath] = chunk;
        return chunk;
    }

    bool m_open = false;
    Mix_Music* m_music = nullptr;
    std::map<std::string, Mix_Chunk*> m_chunks;
    // The id last started on each channel, indexed by channel number.
    std::vector<unsigned> m_channelIds;
    unsigned m_nextId = 0;
    float m_effectsVolume = 1;
};

}  // namespace

// Null tells AudioEngine to fall back to the silent back end.
std::unique_ptr<AudioBackend> createSdlMixerBackend() {
    auto backend = std::make_unique<SdlMixerBackend>();
    if (!backend->open()) {
        return nullptr;
    }
    return backend;
}

}  // namespace kite
