#pragma once
// Background music and sound effects. A name resolves to the file shipped under the same stem
// (a request for "music/gun0.mp3" plays "music/gun0.ogg" when that is what exists).
// Back ends: SDL_mixer, a null one (no audio device), and a recording one for tests.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kite {

/// What the audio layer was asked to do, as the recording back end keeps it.
struct AudioEvent {
    enum class Kind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        PlayEffect,
        StopEffect,
        PauseAllEffects,
        ResumeAllEffects,
        StopAllEffects,
        MusicVolume,
        EffectsVolume,
        End
    };
    Kind kind;
    std::string file;  // as requested by the game
    float value = 0;   // volume for the volume events; loop flag for plays
};

/// The device side of audio.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    /// Returns an effect id (0 on failure).
    virtual unsigned playEffect(const std::string& fullPath, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual void preloadEffect(const std::string& fullPath) = 0;
    /// Frees a preloaded effect.
    virtual void unloadEffect(const std::string& fullPath) { (void)fullPath; }
    /// True once non-looping music has played to its end.
    virtual bool isMusicFinished() const { return false; }
    virtual void shutdown() = 0;
};

class AudioEngine {
public:
    static constexpr size_t kRecentEvents = 1024;
    static AudioEngine* getInstance();
    /// Ends audio and deletes the instance.
    static void end();
    /// Picks the back end: "sdl" (falls back to null when no device opens), "null", "record".
    /// Takes effect at once when the instance exists (the old back end is shut down).
    static void setBackendKind(const std::string& kind);
    /// The kind in use: "sdl", "null" or "record".
    const std::string& getBackendKind() const { return m_kind; }

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    /// Playing and not paused.
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float v);
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float v);
    unsigned playEffect(std::string_view file, bool loop = false);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    /// Every request since the start or the last clear. The recording back end keeps them
    /// all; the others keep the most recent kRecentEvents, so a long session does not grow.
    const std::vector<AudioEvent>& getRecording() const { return m_events; }
    void clearRecording() { m_events.clear(); }
    /// Resolves a requested name to the shipped file ("" when none). The answer is kept per
    /// name until the resource roots change, so a sound played again touches no disk; the
    /// reference lasts until the next call.
    static const std::string& resolve(std::string_view file);

private:
    AudioEngine();
    ~AudioEngine();
    void openBackend();
    void record(AudioEvent::Kind kind, std::string_view file = {}, float value = 0);
    std::unique_ptr<AudioBackend> m_backend;
    std::string m_kind;
    std::vector<AudioEvent> m_events;
    std::vector<std::string> m_spareNames;  // names of dropped events, to be written over
    std::string m_music;
    bool m_musicPlaying = false, m_musicPaused = false;
    float m_musicVolume = 1, m_effectsVolume = 1;
};

}  // namespace kite
