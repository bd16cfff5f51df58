#pragma once
// The pet flying beside the craft: decoration during the run (its bonus counts at the end).
#include "kite/Layer.h"

namespace kite {
class Sprite;
}

class SkyPet : public kite::Layer {
public:
    static SkyPet* create();
    SkyPet();
    ~SkyPet() override;
    bool init() override;

    void pausePet();
    void resumePet();
    kite::Sprite* getPetSprite() const { return m_petSprite; }

private:
    kite::Sprite* m_petSprite = nullptr;
};
