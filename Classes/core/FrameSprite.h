#pragma once
// Sprites from the frame cache with the game's fallback: a frame missing from the cache is
// replaced by "ui_guanb0.png", and each missing name is logged once. Also the game's common
// button made of one frame.
#include <string>

#include "kite/MenuItem.h"
#include "kite/Selectors.h"
#include "kite/Sprite.h"
#include "kite/SpriteFrame.h"

namespace framesprite {

inline constexpr const char* kFallbackFrame = "ui_guanb0.png";

/// The frame of the name, else the fallback frame; null only when both are missing.
kite::SpriteFrame* frameOrFallback(const std::string& name);
/// A sprite of frameOrFallback(name); an empty sprite when even the fallback is missing.
kite::Sprite* spriteOrFallback(const std::string& name);
/// Initialises a sprite subclass with frameOrFallback(name); false only when it cannot.
bool initOrFallback(kite::Sprite& sprite, const std::string& name);
/// A menu button of the frame whose pressed picture is the same frame at 90 %, still centred.
kite::MenuItemSprite* shrinkingButton(const std::string& frame, kite::Ref* target,
                                      kite::SEL_MenuHandler handler);
/// A menu button of the frame whose pressed picture is the same frame at opacity 100.
kite::MenuItemSprite* dimmedButton(const std::string& frame, kite::Ref* target,
                                   kite::SEL_MenuHandler handler);

}  // namespace framesprite
