#pragma once
// The audio back ends behind AudioEngine.
#include <memory>

#include "kite/AudioEngine.h"

namespace kite {

/// Plays through SDL_mixer; null when no audio device can be opened.
std::unique_ptr<AudioBackend> createSdlMixerBackend();
/// Accepts everything and plays nothing (no device, headless runs).
std::unique_ptr<AudioBackend> createNullAudioBackend();

}  // namespace kite
