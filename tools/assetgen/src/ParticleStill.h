#pragma once

#include <filesystem>

#include "Raster.h"

namespace assetgen {

// A still of a particle effect: the emitter is run from its plist's parameters for a moment
// and every live particle is drawn with the effect's texture, colour, size and blending.
Raster particleStill(const std::filesystem::path& plist, int size);

}  // namespace assetgen
