#pragma once
// Small helpers shared by the widgets.
#include <string>

#include "kite/Node.h"

namespace kite {

class Sprite;

/// A sprite from a sprite-frame name, else from an image file; null (logged) when neither.
Sprite* createSpriteFromFrameOrFile(const std::string& name);

}  // namespace kite
