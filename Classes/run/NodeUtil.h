#pragma once
// Small node helpers of the run.
#include "kite/Node.h"

namespace runnode {

/// Removes the first child with the tag, if there is one (a missing one is no news here).
inline void removeTagged(kite::Node* parent, int tag) {
    if (kite::Node* child = parent->getChildByTag(tag))
        parent->removeChild(child);
}

}  // namespace runnode
