#pragma once
// Sound effects of the enemies and pickups: only while the player wants them, and for most of
// them only while no boss sound holds them back.
namespace enemysound {

/// The stored setting "isPlayEffects" (default on).
bool effectsOn();
/// Plays when effects are on and no boss sound is playing.
void play(const char* file);
/// Plays when effects are on, even over a boss sound.
void playOverBoss(const char* file);

}  // namespace enemysound
