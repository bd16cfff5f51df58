#pragma once
// Sounds of the run: effects only while the player wants them and no boss music holds them
// back; music only while the player wants it.
namespace runsound {

/// The stored setting "isPlayEffects" (default on).
bool effectsOn();
/// The stored setting "isPlayMusic" (default on).
bool musicOn();
/// Plays an effect when effects are on and no boss music is playing.
void playEffect(const char* file);
/// Loops background music when music is on.
void playMusic(const char* file);

}  // namespace runsound
