#pragma once
// Every stored-settings key of the game, with its kind and the value a read falls back to.
// The save data's own keys are read and written by CGameParameter; the sound switches and
// sliders, the first-start flag and the last distance by the screens named beside them.
#include <array>
#include <string_view>

namespace storedkeys {

enum class Kind { Bool, Int, Float };

struct StoredKey {
    const char* name;
    Kind kind;
    double defaultValue;
    const char* use;
};

// Save data (CGameParameter::SaveGameData / GetGameData).
inline constexpr const char* kPowerNumber = "PowerNumber";
inline constexpr const char* kCoinsNumber = "CoinsNumber";
inline constexpr const char* kGemNumber = "GemNumber";
inline constexpr const char* kMaxDistance = "MaxDistance";
inline constexpr const char* kMaxScore = "MaxScore";
inline constexpr const char* kGameTime = "GameTime";
inline constexpr const char* kCurrentActor = "CurrentActor";
inline constexpr const char* kCurrentPet = "CurrentPet";
inline constexpr const char* kCurrentAirship = "CurrentAirship";
inline constexpr const char* kSoundState = "SoundState";
// Per item index (printf patterns).
inline constexpr const char* kTypePattern = "Type%d";
inline constexpr const char* kBuyPattern = "Buy%d";
inline constexpr const char* kLevelPattern = "szLevel%d";
inline constexpr const char* kNumberPattern = "szNumber%d";
// Settings of the screens.
inline constexpr const char* kIsPlayMusic = "isPlayMusic";
inline constexpr const char* kIsPlayEffects = "isPlayEffects";
inline constexpr const char* kMusicValue = "MusicValue";
inline constexpr const char* kSoundValue = "SoundValue";
inline constexpr const char* kIsFirstLogin = "isFirstLogin";
inline constexpr const char* kDistance = "distance";

/// The keys outside the save data, with their defaults on read.
inline constexpr std::array<StoredKey, 6> kSettings{{
    {kIsPlayMusic, Kind::Bool, 1, "music switch"},
    {kIsPlayEffects, Kind::Bool, 1, "sound-effect switch"},
    {kMusicValue, Kind::Float, 0.5, "music volume slider"},
    {kSoundValue, Kind::Float, 0.5, "sound-effect volume slider"},
    {kIsFirstLogin, Kind::Bool, 1, "first offline start still to come"},
    {kDistance, Kind::Int, 0, "distance of the last run"},
}};

/// The default on read of a settings key (0 for a key not in the table).
constexpr double defaultOf(std::string_view name) {
    for (const StoredKey& key : kSettings) {
        if (name == key.name)
            return key.defaultValue;
    }
    return 0;
}

}  // namespace storedkeys
