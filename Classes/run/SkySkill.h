/*
 * Declares a kite layer that holds its state in a kind number, a ready flag and raw node pointers.
 * Other code reads these through the getters; there are no setters, so a change has to come from
 * the class's own methods.
 */
#pragma once
// The actor's special skill: a button at the bottom left with a one-minute cooldown ring.
#include "kite/Layer.h"

namespace kite {
class Menu;
class MenuItemSprite;
class ParticleSystem;
class ProgressTimer;
class Sprite;
}  // namespace kite

class SkySkill : public kite::Layer {
public:
    static SkySkill* create();
    SkySkill();
    ~SkySkill() override;
    bool init() override;

    void userSkill(kite::Ref* sender);
    void ShowSkillMissileEffect();
    void SkillBombEffect();
    void ShowSkillAddHPEffect();
    void skillActive(float dt);

    bool getIsSkillReady() const { return m_isSkillReady; }
    int getSkillKind() const { return m_skillKind; }
    kite::ProgressTimer* getCooldownRing() const { return m_cooldownRing; }
    kite::Sprite* getSkillBack() const { return m_skillBack; }
    kite::Menu* getSkillMenu() const { return m_skillMenu; }

private:
    void startCooling();
    kite::Node* idleBomb() const;
    void strikeAll();

    int m_skillKind = 0;
    bool m_isSkillReady = true;
    // The node pointers start null, and until something assigns them their getters return null, so
    // a caller must be ready for that.
    kite::Sprite* m_skillBack = nullptr;
    kite::Menu* m_skillMenu = nullptr;
    kite::MenuItemSprite* m_skillItem = nullptr;
    kite::ParticleSystem* m_readyEffect = nullptr;
    kite::ProgressTimer* m_cooldownRing = nullptr;
};
