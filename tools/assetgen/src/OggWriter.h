#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Encodes mono float samples (-1..1) as Ogg Vorbis. The stream serial number is fixed by the
// caller, so the same samples always give the same bytes.
std::string encodeOgg(const std::vector<float>& samples, int rate, int serial, float quality);

}  // namespace assetgen
