#pragma once
// A power-up bubble: drifts in, is caught by a shot, flies to the player and heals or starts
// one of the craft's timed powers.
#include "enemies/PropModel.h"

enum Propkind {
    PROPKIND_HEAL = 0,
    PROPKIND_DEVIL_BLOOD = 2,
    PROPKIND_GOLD_BLESS = 3,
    PROPKIND_GEM_DEFINE = 4,
    PROPKIND_SUPER_GEM = 5,
};

class RecoverHPProp : public PropModel {
public:
    explicit RecoverHPProp(Propkind kind);
    ~RecoverHPProp() override;
    /// Builds the picture and the bubble around it (the spawner calls this).
    bool init() override;
    void effecting() override;
    void schedulePaopaoposition(float dt);
    void propMoveFinished(kite::Node* node);

    Propkind getPropKind() const { return m_propKind; }
    kite::Sprite* getPaopaoSprite() const { return m_paopaoSprite; }
    /// The picture frame of a kind.
    static const char* frameOf(Propkind kind);

private:
    Propkind m_propKind;
    kite::RefPtr<kite::Sprite> m_paopaoSprite;
    bool m_collected = false;
};
