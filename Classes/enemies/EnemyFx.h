#pragma once
// The short particle effects of enemies and pickups: made from their particle file (or a
// finished one of that file started again), removed when they finish, drawn through one of
// the manager's batches.
#include "kite/ParticleSystem.h"

namespace enemyfx {

/// A self-removing effect at the point; null when the file cannot be read.
kite::ParticleSystem* make(const char* plist, const kite::Vec2& at);
/// make() added to the parent (a batch or a node); skipped without a parent.
kite::ParticleSystem* burst(kite::Node* parent, const char* plist, const kite::Vec2& at,
                            int zOrder = 0);

}  // namespace enemyfx
