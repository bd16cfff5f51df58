#pragma once
// The scrolling tips line along the bottom of the arena screens: a tip slides in from the
// right, stays, fades, and the next one (drawn at random) starts again from the right.
#include "kite/Selectors.h"

namespace kite {
class LabelTTF;
class Node;
}  // namespace kite

namespace arenatips {

/// Adds the strips and the first tip to `layer` and starts the loop; at the end of each pass
/// the loop calls `changeTips` of `target` with the label, which hands it to nextTip.
kite::LabelTTF* addTipsLine(kite::Node* layer, float startX, kite::Ref* target,
                            kite::SEL_CallFuncN changeTips);
/// Fades the label back in with a random tip and puts it back at `startX`.
void nextTip(kite::Node* label, float startX);

}  // namespace arenatips
