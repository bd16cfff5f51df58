#pragma once
// The white full-screen layer whose short flash hides the switch to and from the special space.
#include "kite/Layer.h"

class SkySceneChange : public kite::LayerColor {
public:
    static SkySceneChange* SkySceneChangeWith();
    SkySceneChange();
    ~SkySceneChange() override;
    bool initSkySceneChangeWith();
};
