#include "kite/AudioEngine.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "audio/AudioBackends.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"

namespace kite {

namespace {

// The extensions a shipped sound may have, tried in this order after the requested name.
constexpr const char* kSoundExtensions[] = {".ogg", ".wav", ".mp3", ".flac"};

AudioEngine* s_instance = nullptr;
std::string s_kind = "sdl";

float clampVolume(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

/// Reports a missing sound once per name, not on every shot.
void reportMissing(const std::string& file) {
    static std::set<std::string> reported;
    if (reported.insert(file).second) {
        KITE_WARN("audio: no sound file for \"%s\"", file.c_str());
    }
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!s_instance) {
        s_instance = new AudioEngine();
    }
    return s_instance;
}

void AudioEngine::end() {
    if (!s_instance) {
        return;
    }
    s_instance->record(AudioEvent::Kind::End);
    delete s_instance;
    s_instance = nullptr;
}

void AudioEngine::setBackendKind(const std::string& kind) {
    if (kind != "sdl" && kind != "null" && kind != "record") {
        KITE_ERROR("audio: unknown back end \"%s\"", kind.c_str());
        return;
    }
    s_kind = kind;
    if (s_instance && s_instance->m_kind != kind) {
        s_instance->m_backend->shutdown();
        s_instance->m_backend.reset();
        s_instance->m_musicPlaying = false;
        s_instance->m_musicPaused = false;
        s_instance->openBackend();
    }
}

AudioEngine::AudioEngine() {
    openBackend();
}

AudioEngine::~AudioEngine() {
    if (m_backend) {
        m_backend->shutdown();
    }
}

void AudioEngine::openBackend() {
    m_kind = s_kind;
    if (m_kind == "sdl") {
        m_backend = createSdlMixerBackend();
        if (!m_backend) {
            m_kind = "null";
        }
    }
    if (!m_backend) {
        // The recording back end is the null device: every back end records the requests.
        m_backend = createNullAudioBackend();
    }
    m_backend->setMusicVolume(m_musicVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

void AudioEngine::record(AudioEvent::Kind kind, const std::string& file, float value) {
    if (m_kind != "record" && m_events.size() >= 2 * kRecentEvents) {
        m_events.erase(m_events.begin(), m_events.end() - (kRecentEvents - 1));
    }
    m_events.push_back(AudioEvent{kind, file, value});
}

namespace {

std::string resolveOnDisk(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    if (!path.empty()) {
        return path;
    }
    size_t slash = file.rfind('/');
    size_t dot = file.rfind('.');
    std::string stem = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                           ? file
                           : file.substr(0, dot);
    for (const char* ext : kSoundExtensions) {
        path = files->fullPathForFilename(stem + ext);
        if (!path.empty()) {
            return path;
        }
    }
    return "";
}

}  // namespace

const std::string& AudioEngine::resolve(const std::string& file) {
    // Sounds are asked for by a handful of names, over and over.
    static std::unordered_map<std::string, std::string> resolved;
    static uint64_t generation = 0;
    const uint64_t now = FileUtils::getInstance()->generation();
    if (generation != now) {
        resolved.clear();
        generation = now;
    }
    auto it = resolved.find(file);
    if (it == resolved.end()) {
        it = resolved.emplace(file, resolveOnDisk(file)).first;
    }
    return it->second;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (resolve(file).empty()) {
        reportMissing(file);
    }
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record(AudioEvent::Kind::PlayMusic, file, loop ? 1.0f : 0.0f);
    m_music = file;
    m_musicPaused = false;
    const std::string& path = resolve(file);
    if (path.empty()) {
        reportMissing(file);
        m_backend->stopMusic();
        m_musicPlaying = false;
        return;
    }
    m_musicPlaying = m_backend->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    (void)releaseData;  // music is streamed, nothing stays loaded
    record(AudioEvent::Kind::StopMusic, m_music);
    m_backend->stopMusic();
    m_musicPlaying = false;
    m_musicPaused = false;
}

void AudioEngine::pauseBackgroundMusic() {
    record(AudioEvent::Kind::PauseMusic, m_music);
    if (m_musicPlaying && !m_musicPaused) {
        m_backend->pauseMusic();
        m_musicPaused = true;
    }
}

void AudioEngine::resumeBackgroundMusic() {
    record(AudioEvent::Kind::ResumeMusic, m_music);
    if (m_musicPlaying && m_musicPaused) {
        m_backend->resumeMusic();
        m_musicPaused = false;
    }
}

void AudioEngine::rewindBackgroundMusic() {
    if (m_musicPlaying) {
        playBackgroundMusic(m_music, true);
    }
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // Paused music counts as not playing.
    return m_musicPlaying && !m_musicPaused && !m_backend->isMusicFinished();
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    m_musicVolume = clampVolume(v);
    record(AudioEvent::Kind::MusicVolume, "", m_musicVolume);
    m_backend->setMusicVolume(m_musicVolume);
}

void AudioEngine::setEffectsVolume(float v) {
    m_effectsVolume = clampVolume(v);
    record(AudioEvent::Kind::EffectsVolume, "", m_effectsVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    record(AudioEvent::Kind::PlayEffect, file, loop ? 1.0f : 0.0f);
    const std::string& path = resolve(file);
    if (path.empty()) {
        reportMissing(file);
        return 0;
    }
    return m_backend->playEffect(path, loop);
}

void AudioEngine::stopEffect(unsigned id) {
    record(AudioEvent::Kind::StopEffect, "", static_cast<float>(id));
    m_backend->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    record(AudioEvent::Kind::PauseAllEffects);
    m_backend->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    record(AudioEvent::Kind::ResumeAllEffects);
    m_backend->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    record(AudioEvent::Kind::StopAllEffects);
    m_backend->stopAllEffects();
}

void AudioEngine::preloadEffect(const std::string& file) {
    const std::string& path = resolve(file);
    if (path.empty()) {
        reportMissing(file);
        return;
    }
    m_backend->preloadEffect(path);
}

void AudioEngine::unloadEffect(const std::string& file) {
    const std::string& path = resolve(file);
    if (!path.empty()) {
        m_backend->unloadEffect(path);
    }
}

}  // namespace kite
