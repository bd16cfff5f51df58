#pragma once
// The white full-screen layer whose short flash hides the switch to and from the special space.
#include "kite/Layer.h"

class SkySceneChange : public kite::LayerColor {
public:
    static SkySceneChange* SkySceneChangeWith();
    SkySceneChange();
    ~SkySceneChange() override;
    bool initSkySceneChangeWith();
    /// Between flashes the layer is fully transparent: it then costs no full-screen fill.
    void draw(kite::Renderer& renderer, const kite::AffineTransform& nodeToWorld) override;
};
