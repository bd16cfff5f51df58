#pragma once
// The demo's pictures, drawn by code into PNG files so the demo ships no images.
#include <string>

namespace demo {

/// Writes "balls.png" + "balls.plist" (a sheet of four frames), "spark.png", "digits.png"
/// (cells '0'..'9' of 16 x 24) and "blank.png" into the folder; false when it cannot.
bool writeArt(const std::string& dir);

}  // namespace demo
