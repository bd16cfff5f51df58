/*
 * Holds the one table that says which keys a particle plist has, how each value is typed and what
 * is written when a recipe leaves it out. The recipe parser searches it to reject unknown keys and
 * badly typed values, and the plist writer walks it from top to bottom. A key added here is
 * therefore accepted in recipes and written to every plist built afterwards, with no other list in
 * the parser or writer to extend. The array works out its own length from its entries.
 */
#pragma once

#include <array>
#include <string_view>

namespace assetgen {

// Chooses both the check on a recipe value and the plist element it is written as. Integer takes
// whole decimal numbers only, so maxParticles refuses "1.5", while Real accepts it. Text is not
// checked, but it is XML-escaped on output.
enum class ParticleValue { Real, Integer, Text };

// The views point at string literals, which live as long as the program, so entries can be read
// from several threads without copies or locks.
struct ParticleKey {
    // Matched exactly, including case, and written unchanged as the plist key. Names have to be
    // unique: the search returns the first match, while the writer would put out both entries.
    std::string_view name;
    // Must fit the fallback as well, because the fallback goes through the same conversion as a
    // recipe value but is not checked first.
    ParticleValue type;
    std::string_view fallback;  // written when a recipe does not set the key
};

// The keys of the common particle plist format, in the order they are written.
inline constexpr std::array kParticleKeys{
    ParticleKey{"angle", ParticleValue::Real, "90"},
    ParticleKey{"angleVariance", ParticleValue::Real, "0"},
    ParticleKey{"blendFuncDestination", ParticleValue::Integer, "771"},
    ParticleKey{"blendFuncSource", ParticleValue::Integer, "770"},
    ParticleKey{"duration", ParticleValue::Real, "-1"},
    ParticleKey{"emitterType", ParticleValue::Integer, "0"},
    ParticleKey{"finishColorAlpha", ParticleValue::Real, "0"},
    ParticleKey{"finishColorBlue", ParticleValue::Real, "1"},
    ParticleKey{"finishColorGreen", ParticleValue::Real, "1"},
    ParticleKey{"finishColorRed", ParticleValue::Real, "1"},
    ParticleKey{"finishColorVarianceAlpha", ParticleValue::Real, "0"},
    ParticleKey{"finishColorVarianceBlue", ParticleValue::Real, "0"},
    ParticleKey{"finishColorVarianceGreen", ParticleValue::Real, "0"},
    ParticleKey{"finishColorVarianceRed", ParticleValue::Real, "0"},
    ParticleKey{"finishParticleSize", ParticleValue::Real, "0"},
    ParticleKey{"finishParticleSizeVariance", ParticleValue::Real, "0"},
    ParticleKey{"gravityx", ParticleValue::Real, "0"},
    ParticleKey{"gravityy", ParticleValue::Real, "0"},
    ParticleKey{"maxParticles", ParticleValue::Integer, "50"},
    ParticleKey{"maxRadius", ParticleValue::Real, "0"},
    ParticleKey{"maxRadiusVariance", ParticleValue::Real, "0"},
    ParticleKey{"minRadius", ParticleValue::Real, "0"},
    ParticleKey{"minRadiusVariance", ParticleValue::Real, "0"},
    ParticleKey{"particleLifespan", ParticleValue::Real, "1"},
    ParticleKey{"particleLifespanVariance", ParticleValue::Real, "0"},
    ParticleKey{"radialAccelVariance", ParticleValue::Real, "0"},
    ParticleKey{"radialAcceleration", ParticleValue::Real, "0"},
    ParticleKey{"rotatePerSecond", ParticleValue::Real, "0"},
    ParticleKey{"rotatePerSecondVariance", ParticleValue::Real, "0"},
    ParticleKey{"rotationEnd", ParticleValue::Real, "0"},
    ParticleKey{"rotationEndVariance", ParticleValue::Real, "0"},
    ParticleKey{"rotationStart", ParticleValue::Real, "0"},
    ParticleKey{"rotationStartVariance", ParticleValue::Real, "0"},
    ParticleKey{"sourcePositionVariancex", ParticleValue::Real, "0"},
    ParticleKey{"sourcePositionVariancey", ParticleValue::Real, "0"},
    ParticleKey{"sourcePositionx", ParticleValue::Real, "0"},
    ParticleKey{"sourcePositiony", ParticleValue::Real, "0"},
    ParticleKey{"speed", ParticleValue::Real, "100"},
    ParticleKey{"speedVariance", ParticleValue::Real, "0"},
    ParticleKey{"startColorAlpha", ParticleValue::Real, "1"},
    ParticleKey{"startColorBlue", ParticleValue::Real, "1"},
    ParticleKey{"startColorGreen", ParticleValue::Real, "1"},
    ParticleKey{"startColorRed", ParticleValue::Real, "1"},
    ParticleKey{"startColorVarianceAlpha", ParticleValue::Real, "0"},
    ParticleKey{"startColorVarianceBlue", ParticleValue::Real, "0"},
    ParticleKey{"startColorVarianceGreen", ParticleValue::Real, "0"},
    ParticleKey{"startColorVarianceRed", ParticleValue::Real, "0"},
    ParticleKey{"startParticleSize", ParticleValue::Real, "32"},
    ParticleKey{"startParticleSizeVariance", ParticleValue::Real, "0"},
    ParticleKey{"tangentialAccelVariance", ParticleValue::Real, "0"},
    ParticleKey{"tangentialAcceleration", ParticleValue::Real, "0"},
    ParticleKey{"textureFileName", ParticleValue::Text, ""},
};

}  // namespace assetgen
