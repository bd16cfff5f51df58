#pragma once
// Finds the texture of a particle file: by file name next to the plist, or from the image
// embedded in it (base64, usually gzip-compressed).
#include <string>

namespace kite {

class PlistValue;
class Texture2D;

/// The texture for a particle dict read from `plistPath`; null (logged) when there is none.
Texture2D* loadParticleTexture(const PlistValue& dict, const std::string& plistPath);

}  // namespace kite
