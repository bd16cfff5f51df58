/*
 * Turns the base pickup into a power-up with a bubble drawn around its picture. init hangs both
 * sprites on the manager, and a timer keeps the bubble on the picture. When the inherited drift
 * catches a shot it calls effecting, which flies the picture to the player, and propMoveFinished
 * then applies the power and clears everything away.
 */
#include "enemies/RecoverHPProp.h"

#include "core/AnimationManager.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "enemies/EnemyFx.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyTables.h"
#include "enemies/RunBridge.h"
#include "kite/Actions.h"
#include "kite/Director.h"

RecoverHPProp::RecoverHPProp(Propkind kind) : m_propKind(kind) {}

RecoverHPProp::~RecoverHPProp() = default;

const char* RecoverHPProp::frameOf(Propkind kind) {
    switch (kind) {
        case PROPKIND_HEAL:
            return "bigHp.png";
        case PROPKIND_DEVIL_BLOOD:
            return "fanwei.png";
        case PROPKIND_GOLD_BLESS:
            return "chuanci.png";
        case PROPKIND_GEM_DEFINE:
            return "wudi.png";
        case PROPKIND_SUPER_GEM:
            return "wudic.png";
    }
    // Reached by a value outside the enum, such as 1, which then gets the heal picture.
    return "bigHp.png";
}

bool RecoverHPProp::init() {
    EnemyManager* mgr = EntityMgr::instance()->getEnemyManager();
    setM_sprite(framesprite::spriteOrFallback(frameOf(m_propKind)));
    setAnchorPoint(kite::Vec2(0.5f, 0.5f));
    m_paopaoSprite = framesprite::spriteOrFallback("propBall0.png");
    if (kite::Animation* anim = AnimationManager::instance()->getAnimation(ANIM_PROPBALL))
        m_paopaoSprite->runAction(kite::RepeatForever::create(kite::Animate::create(anim)));
    if (mgr) {
        // Both sprites become children of the manager, so removing this pickup does not remove
        // them; propMoveFinished has to do that.
        mgr->addChild(m_sprite);
        mgr->addChild(m_paopaoSprite);
    }
    schedule(kite::sel(&RecoverHPProp::schedulePaopaoposition), 0.01f);
    return true;
}

void RecoverHPProp::schedulePaopaoposition(float) {
    // The bubble follows at a fixed offset: a picture at (300, 200) puts it at (293, 194).
    if (m_sprite && m_paopaoSprite)
        m_paopaoSprite->setPosition(m_sprite->getPositionX() - 7, m_sprite->getPositionY() - 6);
}

void RecoverHPProp::effecting() {
    if (m_collected)
        return;  // a bubble already on its way is not collected twice
    m_collected = true;
    EnemyManager* mgr = EntityMgr::instance()->getEnemyManager();
    // The flight is skipped when there is no manager to time it, no picture to move, or m_isCrazy
    // is set; the power then applies at once.
    if (!mgr || mgr->m_isCrazy || !m_sprite) {
        propMoveFinished(nullptr);
        return;
    }
    const kite::Size win = kite::Director::getInstance()->getWinSize();
    const kite::Vec2 target(win.width / 5, win.height / 2);
    const float t = mgr->computingTime(m_sprite->getPosition(), target, enemytables::kFlySpeed);
    m_sprite->runAction(kite::Sequence::create(
        kite::EaseSineIn::create(kite::MoveTo::create(t, target)),
        kite::CallFuncN::create(this, kite::sel(&RecoverHPProp::propMoveFinished))));
}

void RecoverHPProp::propMoveFinished(kite::Node*) {
    kite::RefPtr<RecoverHPProp> keep(this);
    EnemyManager* mgr = EntityMgr::instance()->getEnemyManager();
    // A super gem that arrives while a boss is on stage is used up without its power; the other
    // kinds apply regardless.
    if (m_propKind != PROPKIND_SUPER_GEM || !mgr || !mgr->m_bossOnStage)
        runbridge::applyBubble(int(m_propKind));
    // The burst needs the picture's position, so it comes before the removal below.
    if (mgr && m_sprite)
        enemyfx::burst(mgr, "ParticleSystem/usingprop.plist", m_sprite->getPosition());
    if (mgr && mgr->getWelfareArray())
        mgr->getWelfareArray()->removeObject(this);
    if (m_sprite) {
        m_sprite->stopAllActions();
        m_sprite->removeFromParent();
    }
    if (m_paopaoSprite)
        m_paopaoSprite->removeFromParent();
    // Ends the timer that places the bubble, now that both sprites are off the stage.
    unscheduleAllSelectors();
    removeFromParent();
}
