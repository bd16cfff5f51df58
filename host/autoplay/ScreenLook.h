#pragma once
// How the bots read a screen: the first child of a kind, and whether a node is shown (itself
// and every parent visible).
#include "kite/Node.h"

namespace autoplay {

template <class T>
T* childOf(kite::Node* parent) {
    if (!parent)
        return nullptr;
    for (kite::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}

/// The first node of a kind anywhere under the root, depth first, or null.
template <class T>
T* findInTree(kite::Node* root) {
    if (!root)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(root))
        return found;
    for (kite::Node* child : root->getChildren())
        if (T* found = findInTree<T>(child))
            return found;
    return nullptr;
}

inline bool shown(const kite::Node* node) {
    for (const kite::Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return node != nullptr;
}

}  // namespace autoplay
