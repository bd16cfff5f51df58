#pragma once
#include "kite/Node.h"

namespace kite {

/// The root of a screen. Positioned by its bottom-left corner, content = window, anchor centre.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace kite
