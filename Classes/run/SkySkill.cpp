/*
 * Runs the skill button and its cooldown. A press enters userSkill, which branches on the skill
 * kind taken from the current craft: a missile, an energy gem for the craft, or a strike the craft
 * itself performs. Each goes ahead only while m_isSkillReady is set, then calls startCooling,
 * which clears the flag and schedules skillActive to set it again. The missile and the craft
 * strikes end in strikeAll; the gem does not call it.
 */
#include "run/SkySkill.h"

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "kite/kite.h"
#include "run/ActorSprite.h"
#include "run/EnemyBridge.h"
#include "run/RunTables.h"

using namespace kite;

namespace {
constexpr int kTagBomb = 99;
const Vec2 kButtonAt(80, 50);

void oneShotParticles(Node* parent, const char* file, const Vec2& at) {
    if (ParticleSystem* p = ParticleSystem::create(file)) {
        p->setAutoRemoveOnFinish(true);
        p->setPosition(at);
        parent->addChild(p, 10);
    }
}
}  // namespace

SkySkill* SkySkill::create() {
    return createWithInit<SkySkill>();
}

SkySkill::SkySkill() {
    EntityMgr::instance()->setSkySkill(this);
    m_skillKind = EntityMgr::instance()->m_gameParameter.m_currentActor;
    // init indexes the image table with this number, so a craft outside the table falls back to
    // kind 0, the missile.
    if (m_skillKind < 0 || m_skillKind >= int(runtables::kSkillImages.size()))
        m_skillKind = 0;
}

SkySkill::~SkySkill() {
    if (EntityMgr::instance()->getSkySkill() == this)
        EntityMgr::instance()->setSkySkill(nullptr);
}

bool SkySkill::init() {
    if (!Layer::init())
        return false;
    m_skillBack = framesprite::spriteOrFallback("skill_back0.png");
    m_skillBack->setPosition(kButtonAt);
    addChild(m_skillBack, 0);

    const char* image = runtables::kSkillImages[size_t(m_skillKind)];
    m_skillItem = framesprite::shrinkingButton(image, this, sel(&SkySkill::userSkill));
    m_skillMenu = Menu::create(m_skillItem);
    m_skillMenu->setPosition(kButtonAt);
    addChild(m_skillMenu, 1);

    m_readyEffect = ParticleSystem::create("ParticleSystem/jnkyzt.plist");
    // The effect can be null when its file does not load, so later uses test it too.
    if (m_readyEffect) {
        m_readyEffect->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_readyEffect->setPosition(kButtonAt);
        addChild(m_readyEffect, 999);
    }
    m_cooldownRing = ProgressTimer::create(framesprite::spriteOrFallback("skill_back0.png"));
    m_cooldownRing->setType(ProgressTimer::Type::Radial);
    m_cooldownRing->setColor(Color3B(100, 100, 100));
    m_cooldownRing->setOpacity(100);
    m_cooldownRing->setPosition(kButtonAt);
    m_cooldownRing->setVisible(false);
    addChild(m_cooldownRing, 999);
    m_cooldownRing->runAction(ProgressFromTo::create(runtables::kSkillCooldown, 100, 0));
    return true;
}

// Starts the wait of kSkillCooldown seconds. Callers test m_isSkillReady first, since this method
// does not.
void SkySkill::startCooling() {
    m_isSkillReady = false;
    m_skillBack->setDisplayFrameWithName("skill_back1.png");
    m_skillMenu->stopAllActions();
    scheduleOnce(sel(&SkySkill::skillActive), runtables::kSkillCooldown);
}

void SkySkill::strikeAll() {
    enemybridge::hurtAllEnemies(runtables::kSkillDamage);
}

void SkySkill::userSkill(Ref*) {
    if (m_readyEffect)
        m_readyEffect->stopSystem();
    // This must come before startCooling clears the flag. The ring then sweeps from 100 to 0 over
    // the same time as the real wait, and a press during the cooldown leaves the running sweep
    // alone.
    if (m_isSkillReady) {
        m_cooldownRing->stopAllActions();
        m_cooldownRing->setPercentage(100);
        m_cooldownRing->runAction(ProgressFromTo::create(runtables::kSkillCooldown, 100, 0));
        m_cooldownRing->setVisible(true);
    }
    if (m_skillKind == 0) {
        // Every press readies a hidden missile, but only one waits at a time: presses during
        // the cooldown would otherwise pile up hidden sprites.
        if (!idleBomb()) {
            Sprite* bomb = framesprite::spriteOrFallback("skill_bomb0.png");
            bomb->setVisible(false);
            bomb->setPosition(110, 50);
            addChild(bomb, 5, kTagBomb);
        }
        ShowSkillMissileEffect();
        return;
    }
    if (m_skillKind == 1) {
        ShowSkillAddHPEffect();
        return;
    }
    // Kinds 0 and 1 test the flag in their own methods; the others are tested here.
    if (!m_isSkillReady)
        return;
    startCooling();
    ActorSprite* craft = EntityMgr::instance()->getActorSprite();
    if (m_skillKind == 2 && craft)
        craft->hongzha();
    else if (m_skillKind == 3 && craft)
        craft->baolei();
    strikeAll();
}

// A missile counts as idle until it runs an action, so one in flight is not reused and a fresh one
// can be added beside it.
Node* SkySkill::idleBomb() const {
    for (Node* child : getChildren())
        if (child->getTag() == kTagBomb && child->getNumberOfRunningActions() == 0)
            return child;
    return nullptr;
}

void SkySkill::ShowSkillMissileEffect() {
    if (!m_isSkillReady)
        return;
    startCooling();
    Node* bomb = idleBomb();
    // Without a waiting missile the blast comes at once, so the cooldown just started is not spent
    // for nothing.
    if (!bomb) {
        SkillBombEffect();
        return;
    }
    bomb->setPosition(110, 50);
    bomb->setVisible(true);
    BezierConfig path{Vec2(390, 420), Vec2(430, 400), Vec2(427, 240)};
    // The cooldown starts at the press, but the damage lands about 1.1 seconds later: 1 for the
    // flight and 0.1 for the delay. RemoveSelf stays last so that the callback runs before the
    // missile goes.
    bomb->runAction(Sequence::create(
        BezierTo::create(1, path), DelayTime::create(0.1f), Hide::create(),
        CallFunc::create(this, sel(&SkySkill::SkillBombEffect)), RemoveSelf::create()));
}

void SkySkill::SkillBombEffect() {
    oneShotParticles(this, "ParticleSystem/MissleEffect.plist", Vec2(427, 240));
    strikeAll();
}

void SkySkill::ShowSkillAddHPEffect() {
    if (!m_isSkillReady)
        return;
    startCooling();
    if (ActorSprite* craft = EntityMgr::instance()->getActorSprite())
        craft->bigEnergyGem();
    oneShotParticles(this, "ParticleSystem/useitem.plist", Vec2(50, 280));
}

void SkySkill::skillActive(float) {
    if (m_isSkillReady)
        return;
    if (m_readyEffect)
        m_readyEffect->resetSystem();
    m_skillBack->setDisplayFrameWithName("skill_back0.png");
    m_skillMenu->stopAllActions();
    m_isSkillReady = true;
}
