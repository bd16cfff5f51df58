#pragma once
// What the account panels of the hub share: pictures placed by frame name, the pop-in of a
// panel, the wide frame of the name and phone-credit panels, messages over a panel, the wait
// overlay, the layer-stage checks of the Back key and the click sound.
#include "core/LayerStage.h"
#include "kite/Node.h"
#include "kite/Sprite.h"

namespace panelkit {

/// Tag and z-order of the wait overlay a panel shows while its request is under way.
inline constexpr int kWaitTag = 10086;
inline constexpr int kMessageZ = 999;

/// A sprite of the frame (the fallback frame when missing) placed at the point, added with z.
kite::Sprite* addSprite(kite::Node* parent, const char* frame, const kite::Vec2& point, int z = 0);
/// Scales the panel to 0.5, 1.05, 0.95 and 1.0, one after the other.
void popIn(kite::Node* panel);
/// The wide panel frame: two halves of "duihuafeibg.png", the left stretched, the right mirrored.
void addWideFrame(kite::Node* parent);
/// A message (an OK dialog) with the text of the key over the parent.
void showMessage(kite::Node* parent, const char* key);
/// The wait overlay over the parent, tagged kWaitTag.
void showWait(kite::Node* parent, int z);
/// Removes the parent's wait overlay, if there is one.
void removeWait(kite::Node* parent);
/// Pushes the stage on the registry's stack, if there is one.
void pushStage(LayerStage stage);
/// Pops one stage from the registry's stack, if there is one.
void popStage();
/// True when the registry's stack has this stage on top.
bool stageOnTop(LayerStage stage);
/// Posts the click-sound notification.
void clickSound();

}  // namespace panelkit
