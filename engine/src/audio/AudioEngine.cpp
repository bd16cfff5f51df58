/*
 * Serves sound requests through one lazily made engine, which turns loose file names into paths
 * and hands them to an exchangeable back end. Play, stop, pause, resume and volume requests are
 * recorded before they take effect, so the event list also holds sounds that turned out to be
 * missing. Music state lives in two flags beside the back end, and the clamped volumes are kept so
 * that a newly opened back end can be given them again. The engine calls m_backend without a null
 * check, relying on openBackend leaving one in place.
 */
#include "kite/AudioEngine.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "audio/AudioBackends.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"

namespace kite {

namespace {

// The extensions a shipped sound may have, tried in this order after the requested name.
constexpr const char* kSoundExtensions[] = {".ogg", ".wav", ".mp3", ".flac"};

AudioEngine* s_instance = nullptr;
// The kind asked for, which outlives the engine; m_kind holds the kind in use and differs when no
// device could be opened.
std::string s_kind = "sdl";

float clampVolume(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

/// Reports a missing sound once per name, not on every shot.
void reportMissing(std::string_view file) {
    // The transparent comparison lets find take the string_view as it is; a string is made only
    // for a name not yet reported.
    static std::set<std::string, std::less<>> reported;
    if (reported.find(file) == reported.end()) {
        KITE_WARN("audio: no sound file for \"%.*s\"", int(file.size()), file.data());
        reported.emplace(file);
    }
}

/// Lets the name cache be asked with any string form, without making a string per request.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!s_instance) {
        s_instance = new AudioEngine();
    }
    return s_instance;
}

// The chosen kind stays in s_kind, so a later getInstance builds a fresh engine on the same kind
// of back end.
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
    // After a failed start of "sdl" the kind in use is "null", so asking for "sdl" again tries the
    // device once more.
    if (s_instance && s_instance->m_kind != kind) {
        s_instance->m_backend->shutdown();
        // openBackend creates the null device only while m_backend is empty, so the old one must
        // be gone first. Music does not carry over, hence the cleared flags.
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
    // A new back end knows nothing of earlier settings, so the kept volumes are applied before it
    // plays anything.
    m_backend->setMusicVolume(m_musicVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

// Appends one event. Outside the "record" kind the list is trimmed on reaching twice
// kRecentEvents. With N for that limit, 2N events lose the oldest N + 1, which leaves N - 1 and,
// with the new one, N.
void AudioEngine::record(AudioEvent::Kind kind, std::string_view file, float value) {
    if (m_kind != "record" && m_events.size() >= 2 * kRecentEvents) {
        // The dropped events' names are kept to be written over, so that a long session
        // records its sounds without allocating a name for each.
        const size_t drop = m_events.size() - (kRecentEvents - 1);
        for (size_t i = 0; i < drop; ++i)
            m_spareNames.push_back(std::move(m_events[i].file));
        m_events.erase(m_events.begin(), m_events.begin() + std::ptrdiff_t(drop));
    }
    std::string name;
    if (!m_spareNames.empty()) {
        name = std::move(m_spareNames.back());
        m_spareNames.pop_back();
    }
    // Assigning into a spare name reuses its buffer when it is large enough. A trim frees N + 1
    // names, just enough for the appends up to the next trim.
    name.assign(file);
    m_events.push_back(AudioEvent{kind, std::move(name), value});
}

namespace {

// Looks for the name as given, then for its stem with each known extension; empty when nothing is
// found.
std::string resolveOnDisk(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    if (!path.empty()) {
        return path;
    }
    size_t slash = file.rfind('/');
    size_t dot = file.rfind('.');
    // A dot before the last slash belongs to a folder: "a.b/click" keeps its whole name, while
    // "sfx/click.mp3" becomes "sfx/click" and is tried as "sfx/click.ogg" first.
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

// Gives the path for a name, or an empty string. Misses are cached too, until the generation of
// FileUtils changes. The reference points into the cache: adding names leaves it valid, but a call
// after a generation change clears it, so don't hold on to it.
const std::string& AudioEngine::resolve(std::string_view file) {
    // Sounds are asked for by a handful of names, over and over.
    static std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> resolved;
    static uint64_t generation = 0;
    const uint64_t now = FileUtils::getInstance()->generation();
    if (generation != now) {
        resolved.clear();
        generation = now;
    }
    auto it = resolved.find(file);
    if (it == resolved.end()) {
        const std::string name(file);
        it = resolved.emplace(name, resolveOnDisk(name)).first;
    }
    return it->second;
}

// Only warms the name cache and reports a missing file early; the back end is not involved.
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
        // A missing track still ends the one before it, so the old music does not run on under the
        // new name.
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
    // The back end is called only on a real change of state, so repeated pauses, or a pause
    // without music, are recorded and nothing more.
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
    // After a stop m_music still holds the last name, so the flag decides whether there is
    // anything to restart.
    if (m_musicPlaying) {
        playBackgroundMusic(m_music, true);
    }
}

// m_musicPlaying stays true when a track runs out by itself, which is why the back end is asked as
// well.
bool AudioEngine::isBackgroundMusicPlaying() const {
    // Paused music counts as not playing.
    return m_musicPlaying && !m_musicPaused && !m_backend->isMusicFinished();
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    // Clamped before it is recorded, so a request for 1.5 appears in the events as 1.
    m_musicVolume = clampVolume(v);
    record(AudioEvent::Kind::MusicVolume, "", m_musicVolume);
    m_backend->setMusicVolume(m_musicVolume);
}

void AudioEngine::setEffectsVolume(float v) {
    m_effectsVolume = clampVolume(v);
    record(AudioEvent::Kind::EffectsVolume, "", m_effectsVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

// Returns the back end's id for stopEffect, or 0 when the file is missing.
unsigned AudioEngine::playEffect(std::string_view file, bool loop) {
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
