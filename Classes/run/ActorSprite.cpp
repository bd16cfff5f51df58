/*
 * Builds the player's craft from sprites and drives it with three repeating timers started in
 * init: one fires volleys, one tests the shots in flight, one lets the hit counter lapse. A touch
 * turns the barrel, and the next volley reads the barrel's rotation, so aiming and firing meet
 * only there. The flags for fire, touch, death, shield and sprint, together with the weapon buff
 * number, are shared by the methods and decide what a timer tick, a hit or a pickup may do. Death
 * posts a game-over notification, and a relive notification brings the craft back, either to
 * normal play or for one last timed sprint. Other parts of the run are reached through EntityMgr,
 * mostly with a null test.
 */
#include "run/ActorSprite.h"
#include "run/NodeUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/AnimationManager.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "kite/kite.h"
#include "run/BackgroundLayer.h"
#include "run/EnemyBridge.h"
#include "run/FreshmanGuide.h"
#include "run/RunSound.h"
#include "run/RunTables.h"
#include "run/SKYLayer.h"
#include "run/SkyPet.h"
#include "run/SkyStatus.h"

using namespace kite;

namespace {

constexpr float kDegPerRad = 57.29578f;
constexpr float kRadPerDeg = 0.017453292f;
// Shared by the power-up, the blessing and the shield; a sprint gets its length from its caller.
constexpr float kBuffSeconds = 10.0f;
constexpr int kTagBullet = 2;
// The two weapon buffs hang their particles on the figure, while the icons, the shield and the
// sprint particles hang on this layer. An end method must remove a tag from the same parent the
// start method used.
constexpr int kTagDevilParticles = 120;
constexpr int kTagDevilIcon = 300;
constexpr int kTagGoldParticles = 70;
constexpr int kTagGoldIcon = 310;
constexpr int kTagShield = 80;
constexpr int kTagShieldIcon = 280;
constexpr int kTagSprintParticles = 100;
constexpr int kTagSprintIcon = 290;

// The text is cut at 95 characters, so a longer pattern would yield a wrong file name rather than
// an overrun.
std::string fmt(const char* pattern, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

Animation* animationOf(const std::string& prefix, int frames, float delay) {
    return AnimationManager::instance()->createAnimationByNameAndCount(prefix.c_str(), frames,
                                                                       delay);
}

// Returns null when the file can't be loaded. Callers test for that and skip the picture, so the
// buff itself still takes effect.
ParticleSystem* particles(const char* file) {
    ParticleSystem* p = ParticleSystem::create(file);
    if (!p)
        KITE_WARN("run: particle file %s missing", file);
    return p;
}

}  // namespace

ActorSprite* ActorSprite::create() {
    return createWithInit<ActorSprite>();
}

ActorSprite::ActorSprite() {
    EntityMgr::instance()->setActorSprite(this);
}

ActorSprite::~ActorSprite() {
    NotificationCenter::getInstance()->removeObserver(this, notify::kRelive);
    // Clears the registry only if it still names this craft, so that a newer craft which
    // registered before this one was destroyed stays registered.
    if (EntityMgr::instance()->getActorSprite() == this)
        EntityMgr::instance()->setActorSprite(nullptr);
}

bool ActorSprite::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    m_actorIndex = save.m_currentActor;
    // The index picks a row of kActors, an entry of m_itemInfo and the picture names below, so it
    // has to be in range before any of them is used.
    if (m_actorIndex < 0 || m_actorIndex >= int(runtables::kActors.size())) {
        KITE_WARN("run: actor %d unknown, flying actor 0", m_actorIndex);
        m_actorIndex = 0;
    }
    m_actorLevel = save.m_itemInfo[m_actorIndex].level;
    const runtables::ActorStats& stats = runtables::kActors[size_t(m_actorIndex)];
    m_topLevel = stats.topLevel;
    const int A = m_actorIndex;

    AudioEngine::getInstance()->preloadEffect(fmt("music/gun%d.mp3", A));

    m_airship = framesprite::spriteOrFallback("actor_airship.png");
    m_airship->setPosition(-m_airship->getContentSize().width / 10, 0.49f * h);
    addChild(m_airship, 38);

    m_cannonBack = framesprite::spriteOrFallback(fmt("actor_cannon%d_2.png", A));
    m_cannonBack->setPosition(0.08f * w + 35, 0.45f * h);
    addChild(m_cannonBack, 35);
    m_cannonBarrel = framesprite::spriteOrFallback(fmt("actor_cannon%d_1.png", A));
    // Anchored at the middle of its left end, the barrel turns about its rear. Its position is
    // therefore the pivot from which aimAt and addBulletStep2 measure.
    m_cannonBarrel->setAnchorPoint(Vec2(0, 0.5f));
    m_cannonBarrel->setPosition(0.08f * w, 0.45f * h + 5);
    addChild(m_cannonBarrel, 36);
    m_cannonFront = framesprite::spriteOrFallback(fmt("actor_cannon%d_0.png", A));
    m_cannonFront->setPosition(0.08f * w, 0.45f * h - 4);
    addChild(m_cannonFront, 37);

    m_actorFigure = framesprite::spriteOrFallback(fmt("actor_actor%d_stand0.png", A));
    m_actorFigure->setPosition(m_actorFigure->getContentSize().width / 2, 0.5f * h);
    addChild(m_actorFigure, 40);
    loopStand();

    const int L = m_actorLevel;
    // Level 0 already earns one step of the per-level bonus, level 4 earns five. The attack on the
    // next line counts steps the same way, then is scaled and cut to a whole number.
    m_hp = m_maxHp = stats.baseHp + (L + 1) * runtables::kHpPerLevel;
    m_ATK = int(float(stats.baseAtk + (L + 1) * runtables::kAtkPerLevel) * runtables::kAtkScale);
    m_shootSpeed = stats.shootSpeed;
    setM_pBulletArray(RefArray::create());
    // Until the first touch the craft aims level, at the right edge.
    m_aimPoint = Vec2(w, m_cannonBarrel->getPositionY());

    m_combSprite = framesprite::spriteOrFallback("ui_comb0.png");
    m_combSprite->setPosition(0.15f * w, 0.65f * h);
    m_combSprite->setVisible(false);
    addChild(m_combSprite, 50);
    m_combLabel = LabelAtlas::create("0", "combNumber.png", 30, 35, '0');
    // The label may be null if its atlas can't be loaded, so the hit counter tests it before each
    // use.
    if (m_combLabel) {
        m_combLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_combLabel->setPosition(0.15f * w, 0.62f * h);
        m_combLabel->setVisible(false);
        addChild(m_combLabel, 51);
    }

    // These timers run from here on, but shoot does nothing until m_bIsFire is set, and that flag
    // starts false, as does the one for touch. The firing interval is handed over once, with the
    // value it has now.
    schedule(sel(&ActorSprite::checkBullet), 0.015f);
    schedule(sel(&ActorSprite::updateCombCount), 0.1f);
    schedule(sel(&ActorSprite::shoot), m_shootSpeed);

    // Only actors 2 and 3 get a skill layer. For the others the layer pointers stay null, which is
    // how hongzha and baolei know to do nothing.
    if (A == 2) {
        m_bombAnimation = animationOf("hongzha", 4, 0.1f);
        m_bombLayer = Layer::create();
        m_bombLayer->setVisible(false);
        const float ys[3] = {h / 4, h / 2, 3 * h / 4};
        for (int i = 0; i < 3; ++i) {
            m_bombSprites[i] = framesprite::spriteOrFallback("hongzha0.png");
            m_bombSprites[i]->setAnchorPoint(Vec2(0, 0.5f));
            m_bombSprites[i]->setPosition(0, ys[i]);
            m_bombLayer->addChild(m_bombSprites[i]);
        }
        addChild(m_bombLayer, 1);
        // Kept as a pattern: hongzha runs a clone of it on each of the three sprites, because a
        // running action belongs to one node.
        m_bombMove = MoveTo::create(0.4f, Vec2(w, 0));
    } else if (A == 3) {
        m_lightningAnimation = Animation::create();
        for (int i = 1; i <= 4; ++i)
            m_lightningAnimation->addSpriteFrame(
                framesprite::frameOrFallback(fmt("shandian%d.jpg", i)));
        m_lightningAnimation->setDelayPerUnit(0.2f);
        m_lightningLayer = Layer::create();
        m_lightningLayer->setVisible(false);
        const float xs[3] = {w / 4, w / 2, 3 * w / 4};
        for (int i = 0; i < 3; ++i) {
            m_lightningSprites[i] = framesprite::spriteOrFallback("shandian1.jpg");
            // Anchored at the top centre, so the bolts hang down from the upper edge of the
            // screen.
            m_lightningSprites[i]->setAnchorPoint(Vec2(0.5f, 1));
            m_lightningSprites[i]->setPosition(xs[i], h);
            m_lightningLayer->addChild(m_lightningSprites[i]);
        }
        addChild(m_lightningLayer, 1);
    }
    setTouchEnabled(true);
    return true;
}

void ActorSprite::onEnter() {
    Layer::onEnter();
    // Paired with the removal in onExit, so the craft hears the relive message only while it is on
    // stage. The destructor removes it once more.
    NotificationCenter::getInstance()->addObserver(this, sel(&ActorSprite::reliveMsg),
                                                   notify::kRelive);
}

void ActorSprite::onExit() {
    NotificationCenter::getInstance()->removeObserver(this, notify::kRelive);
    Layer::onExit();
}

void ActorSprite::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void ActorSprite::loopStand() {
    // Stops whatever the figure was playing first; otherwise the defeat or an older stand loop
    // would go on swapping frames against the new one.
    m_actorFigure->stopAllActions();
    m_actorFigure->runAction(RepeatForever::create(
        Animate::create(animationOf(fmt("actor_actor%d_stand", m_actorIndex), 12, 0.2f))));
}

void ActorSprite::playDefeat() {
    m_actorFigure->stopAllActions();
    // Plays once, 5 frames of 0.2 s, with no follow-up action. The figure returns to its stand
    // loop when reliveMsg calls loopStand.
    m_actorFigure->runAction(
        Animate::create(animationOf(fmt("actor_actor%d_difeat", m_actorIndex), 5, 0.2f)));
}

void ActorSprite::runRepetAction() {
    runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(2, Vec2(7, 0)), MoveTo::create(4, Vec2(0, 0)))));
}

void ActorSprite::pauseActor() {
    // Pausing this layer holds its timers too: firing, the hit tests and the time left on buffs
    // and sprints. The figure and the shots are separate nodes with actions of their own, so they
    // are paused one by one.
    pauseSchedulerAndActions();
    m_actorFigure->pauseSchedulerAndActions();
    for (unsigned i = 0; i < m_pBulletArray->count(); ++i)
        m_pBulletArray->at<Node>(i)->pauseSchedulerAndActions();
    m_isTouchEnable = false;
}

void ActorSprite::resumeActor() {
    resumeSchedulerAndActions();
    m_actorFigure->resumeSchedulerAndActions();
    for (unsigned i = 0; i < m_pBulletArray->count(); ++i)
        m_pBulletArray->at<Node>(i)->resumeSchedulerAndActions();
    // Touch is switched on whatever it was before the pause, while m_bIsFire keeps its value. A
    // caller that wants touch off must clear it after this call.
    m_isTouchEnable = true;
}

// --- aiming ---

bool ActorSprite::touchBegan(Touch* touch) {
    if (!m_isTouchEnable)
        return false;
    const long long now = Clock::nowMillis();
    // A new touch too soon after the last accepted one is refused. The absolute difference means a
    // clock set far back doesn't block touches until it catches up.
    if (std::llabs(now - m_lastTouchTime) <= runtables::kTouchRepeatMillis)
        return false;
    m_lastTouchTime = now;
    aimAt(touch->getLocation());
    return true;
}

void ActorSprite::touchMoved(Touch* touch) {
    aimAt(touch->getLocation());
}

void ActorSprite::touchEnded(Touch* touch) {
    aimAt(touch->getLocation());
}

void ActorSprite::aimAt(const Vec2& p) {
    const Vec2 b = m_cannonBarrel->getPosition();
    // Touches behind the pivot leave the aim as it was. The barrel thus stays strictly between
    // straight up and straight down, and addBulletStep2 relies on that when it sends shots to the
    // right.
    if (p.x - b.x < 0)
        return;
    if (p.x - b.x == 0)
        return;  // straight up or down: no slope to follow
    const float aimX = m_winSize.width + m_cannonBarrel->getContentSize().width / 2;
    const float aimY = b.y + aimX * (p.y - b.y) / (p.x - b.x);
    m_aimPoint = Vec2(aimX, aimY);
    // Rotation is in clockwise degrees, hence the minus: a touch above the pivot gives a negative
    // rotation, one below it a positive rotation.
    m_cannonBarrel->setRotation(-std::atan((aimY - b.y) / (aimX - b.x)) * kDegPerRad);
}

// --- hits, death, relive ---

void ActorSprite::tintParts(const Color3B& c) {
    for (Sprite* s : {m_airship, m_actorFigure, m_cannonBarrel, m_cannonBack, m_cannonFront})
        s->setColor(c);
}

void ActorSprite::whiteAgain(float) {
    tintParts(Color3B(255, 255, 255));
}

void ActorSprite::hitToReduceHp(int damage) {
    // A dead craft takes no more hits, so a burst of attacks posts game over once. A sprint gives
    // no protection here; whoever deals the damage has to check for it.
    if (m_isShielded || m_isDead)
        return;
    m_actorFigure->setDisplayFrameWithName(fmt("actor_actor%d_hit0.png", m_actorIndex));
    m_hp -= damage;
    if (SkyStatus* status = EntityMgr::instance()->getSkyStatus())
        status->setActorHp(m_hp, m_maxHp);
    tintParts(Color3B(255, 0, 0));
    // The red tint lasts 0.1 s, and a further hit within that time asks for the timer again.
    scheduleOnce(sel(&ActorSprite::whiteAgain), 0.1f);
    // Death needs health below zero: a craft with 30 left that is hit for 30 stands at 0 and flies
    // on, while a hit for 31 kills it.
    if (m_hp < 0 && !m_isDead) {
        m_isTouchEnable = false;
        m_isDead = true;
        m_bIsFire = false;
        playDefeat();
        // Posted last, so that anything reacting to it already finds the craft dead, with fire and
        // touch off.
        NotificationCenter::getInstance()->postNotification(notify::kGameOver);
    }
}

void ActorSprite::reliveMsg(Ref*) {
    // Read before m_chongciEnable is cleared below. That flag serves for one relive; the lucky
    // type is left as it is.
    const bool sprint =
        EntityMgr::instance()->getLuckyType() == runtables::kLuckyDeathSprint || m_chongciEnable;
    m_hp = m_maxHp;
    m_isDead = false;
    if (SkyStatus* status = EntityMgr::instance()->getSkyStatus())
        status->setActorHp(m_hp, m_maxHp);
    loopStand();
    // A normal relive gives back touch and fire and strikes the enemies, which clears some room.
    // The sprint relive gives back neither, since the craft will die again when the sprint is
    // over.
    if (!sprint) {
        m_isTouchEnable = true;
        m_bIsFire = true;
        enemybridge::hurtAllEnemies(runtables::kSkillDamage);
        return;
    }
    m_chongciEnable = false;
    superGem(5);
    // The sprint's own end is due at the same 5 s. Either order leaves the fire off: if
    // stopSuperGem comes first it turns fire on and stopDieChongci turns it off again; if it comes
    // second it finds the craft dead and leaves fire alone.
    scheduleOnce(sel(&ActorSprite::stopDieChongci), 5);
}

// Ends the last sprint by setting the death state directly, without hitToReduceHp, so a shield
// can't prevent it and a health of exactly 0 counts as dead here.
void ActorSprite::stopDieChongci(float) {
    m_hp = 0;
    if (SkyStatus* status = EntityMgr::instance()->getSkyStatus())
        status->setActorHp(m_hp, m_maxHp);
    m_isDead = true;
    m_bIsFire = false;
    playDefeat();
    NotificationCenter::getInstance()->postNotification(notify::kGameOver);
}

// --- buffs ---

Vec2 ActorSprite::feet() const {
    // The middle of the figure's lower edge in the figure's own coordinates, so it suits children
    // of m_actorFigure and not children of this layer.
    return Vec2(m_actorFigure->getContentSize().width / 2, 0);
}

void ActorSprite::burstAtFeet() {
    if (ParticleSystem* p = particles("ParticleSystem/fireup.plist")) {
        p->setAutoRemoveOnFinish(true);
        p->setPosition(feet());
        m_actorFigure->addChild(p, 1);
    }
}

void ActorSprite::showBuffIcon(const char* frame, int slot, int tag) {
    // Removes the icon of an earlier pickup of the same kind first, so that repeated pickups don't
    // stack icons under one tag.
    runnode::removeTagged(this, tag);
    Sprite* icon = framesprite::spriteOrFallback(frame);
    const float iw = icon->getContentSize().width;
    // Slots run to the right by the icon's own width: on an 800 wide screen, slot 2 with a 40 wide
    // icon sits at 200 + 80 = 280.
    icon->setPosition(0.25f * m_winSize.width + float(slot) * iw, 0.95f * m_winSize.height);
    addChild(icon, 1, tag);
}

void ActorSprite::DevilBlood() {
    burstAtFeet();
    // m_weaponBuff is 0 for none, 1 for this power-up and 2 for the blessing of GoldBless. While
    // either runs, a power-up shows its burst and changes nothing else, not even the time left.
    if (m_weaponBuff != 0)
        return;
    if (ParticleSystem* p = particles("ParticleSystem/fireupbuff.plist")) {
        p->setPosition(feet());
        m_actorFigure->addChild(p, 1, kTagDevilParticles);
    }
    m_weaponBuff = 1;
    showBuffIcon("buff_powerup0.png", 0, kTagDevilIcon);
    scheduleOnce(sel(&ActorSprite::endDevilBlood), kBuffSeconds);
}

void ActorSprite::endDevilBlood(float) {
    runnode::removeTagged(this, kTagDevilIcon);
    runnode::removeTagged(m_actorFigure, kTagDevilParticles);
    // Clears the buff only if it is still this one, so a late tick can't end a blessing.
    // endGoldBless does the same the other way round.
    if (m_weaponBuff == 1)
        m_weaponBuff = 0;
}

void ActorSprite::GoldBless() {
    burstAtFeet();
    // The power-up wins over a blessing, which is then lost except for its burst.
    if (m_weaponBuff == 1)
        return;
    // Particles and icon are added only at the start of a blessing; a renewal keeps those already
    // shown.
    if (m_weaponBuff == 0) {
        if (ParticleSystem* p = particles("ParticleSystem/fireupbuff.plist")) {
            p->setPosition(feet());
            m_actorFigure->addChild(p, 1, kTagGoldParticles);
        }
        showBuffIcon("buff_powerup1.png", 1, kTagGoldIcon);
    }
    m_weaponBuff = 2;
    // A second blessing while the first runs gives it a fresh 10 s.
    scheduleOnce(sel(&ActorSprite::endGoldBless), kBuffSeconds);
}

void ActorSprite::endGoldBless(float) {
    runnode::removeTagged(this, kTagGoldIcon);
    runnode::removeTagged(m_actorFigure, kTagGoldParticles);
    if (m_weaponBuff == 2)
        m_weaponBuff = 0;
}

// Makes hitToReduceHp ignore hits for kBuffSeconds. It is independent of m_weaponBuff, so it can
// run beside either weapon buff, and a second pickup replaces the shield picture instead of adding
// another.
void ActorSprite::GemDefine() {
    m_isShielded = true;
    runnode::removeTagged(this, kTagShield);
    Sprite* shield = framesprite::spriteOrFallback("wudizhao.png");
    shield->setAnchorPoint(Vec2(0, 0));
    shield->setPosition(0, 20);
    shield->runAction(RepeatForever::create(
        Sequence::create(FadeTo::create(0.4f, 50), FadeTo::create(0.4f, 255))));
    addChild(shield, 1, kTagShield);
    showBuffIcon("buff_define.png", 2, kTagShieldIcon);
    scheduleOnce(sel(&ActorSprite::endGemDefine), kBuffSeconds);
}

void ActorSprite::endGemDefine(float) {
    runnode::removeTagged(this, kTagShield);
    runnode::removeTagged(this, kTagShieldIcon);
    m_isShielded = false;
}

void ActorSprite::superGem(float seconds) {
    // One sprint at a time: this keeps beginCrazy and enterSprint matched one to one with endCrazy
    // and quitSprint in stopSuperGem.
    if (m_isSprinting)
        return;
    m_bIsFire = false;
    if (ParticleSystem* p = particles("ParticleSystem/ywzq.plist")) {
        p->setAnchorPoint(Vec2(0.5f, 0.5f));
        p->setPosition(170, 0.5f * m_winSize.height);
        addChild(p, 1, kTagSprintParticles);
    }
    enemybridge::beginCrazy();
    if (BackgroundLayer* bg = EntityMgr::instance()->getBackgroundLayer())
        bg->enterSprint();
    m_isSprinting = true;
    showBuffIcon("buff_chongci.png", 3, kTagSprintIcon);
    scheduleOnce(sel(&ActorSprite::stopSuperGem), seconds);
}

void ActorSprite::stopSuperGem(float) {
    // stopSuperGem may also be called directly before its time; the timer's later tick then finds
    // no sprint and must not end the crazy state or turn fire on again.
    if (!m_isSprinting)
        return;
    // A craft that died during the sprint must not start to shoot again.
    if (!m_isDead)
        m_bIsFire = true;
    if (auto* p = dynamic_cast<ParticleSystem*>(getChildByTag(kTagSprintParticles))) {
        p->stopSystem();
        removeChild(p);
    }
    runnode::removeTagged(this, kTagSprintIcon);
    m_isSprinting = false;
    enemybridge::endCrazy();
    EntityMgr* reg = EntityMgr::instance();
    if (BackgroundLayer* bg = reg->getBackgroundLayer())
        bg->quitSprint();
    if (reg->getisFirstLogin() == 5) {
        // The step moves on before the guide opens, so the end of the next sprint doesn't open it
        // again. The enemies, the background, the status bar and the craft are held while the
        // guide is up.
        reg->setisFirstLogin(6);
        enemybridge::pauseEnemies();
        if (BackgroundLayer* bg = reg->getBackgroundLayer())
            bg->pause();
        if (SkyStatus* status = reg->getSkyStatus())
            status->statusPause();
        pauseActor();
        if (SKYLayer* run = reg->getSKYLayer()) {
            FreshmanGuide::showOn(run, Vec2(0.6f * m_winSize.width, 0.5f * m_winSize.height), 3,
                                  50);
        }
    }
}

void ActorSprite::buquyizhi() {
    // Raises the maximum by 5 percent, cut to a whole number, and refills to it: 250 becomes 262.
    // Further calls build on the raised value.
    m_maxHp = int(double(m_maxHp) * 1.05);
    m_hp = m_maxHp;
    if (SkyStatus* status = EntityMgr::instance()->getSkyStatus())
        status->setActorHp(m_hp, m_maxHp);
}

void ActorSprite::bigEnergyGem() {
    // Adding the full maximum and then capping fills the craft from any health of 0 or more. From
    // -10 with a maximum of 200 it would reach 190.
    m_hp += m_maxHp;
    if (m_hp > m_maxHp)
        m_hp = m_maxHp;
    if (ParticleSystem* p = particles("ParticleSystem/AddHp.plist")) {
        p->setAutoRemoveOnFinish(true);
        p->setPosition(50, 280);
        addChild(p, 1);
    }
    if (SkyStatus* status = EntityMgr::instance()->getSkyStatus())
        status->setActorHp(m_hp, m_maxHp);
}

void ActorSprite::hongzha() {
    if (!m_bombLayer)
        return;
    // A second call restarts the run: old actions are stopped and the sprites go back to the left
    // edge, since the last flight left them elsewhere.
    m_bombLayer->stopAllActions();
    const float h = m_winSize.height;
    const float ys[3] = {h / 4, h / 2, 3 * h / 4};
    m_bombLayer->setPosition(0, 0);
    m_bombLayer->setVisible(true);
    for (int i = 0; i < 3; ++i) {
        m_bombSprites[i]->stopAllActions();
        m_bombSprites[i]->setPosition(0, ys[i]);
        m_bombSprites[i]->runAction(m_bombMove->clone());
        m_bombSprites[i]->runAction(Animate::create(m_bombAnimation));
    }
    // Matches the 0.4 s move and the animation's 4 frames of 0.1 s; a change to one of them needs
    // the others changed too.
    scheduleOnce(sel(&ActorSprite::hideBombLayer), 0.4f);
}

void ActorSprite::hideBombLayer(float) {
    for (Sprite* s : m_bombSprites)
        if (s)
            s->stopAllActions();
    if (m_bombLayer)
        m_bombLayer->setVisible(false);
}

void ActorSprite::baolei() {
    if (!m_lightningLayer)
        return;
    for (Sprite* s : m_lightningSprites) {
        s->stopAllActions();
        // The pictures are JPEG files, which carry no transparency. With additive blending their
        // black parts add nothing, so just the bright parts show.
        s->setBlendFunc(BlendFunc::ADDITIVE);
        s->runAction(Animate::create(m_lightningAnimation));
    }
    m_lightningLayer->setVisible(true);
    // The length of the animation, 4 frames of 0.2 s.
    scheduleOnce(sel(&ActorSprite::hideLightningLayer), 0.8f);
}

void ActorSprite::hideLightningLayer(float) {
    for (Sprite* s : m_lightningSprites)
        if (s)
            s->stopAllActions();
    if (m_lightningLayer)
        m_lightningLayer->setVisible(false);
}

// --- firing ---

float ActorSprite::levelRatio() const {
    const int bonus = m_weaponBuff == 1 ? runtables::kPowerUpLevelBonus : 0;
    // The power-up acts as extra levels, but only for choosing the pattern and the shot size. Both
    // operands are floats so the division keeps its fraction, and the top level must not be 0.
    return float(m_actorLevel + bonus) / float(m_topLevel);
}

int ActorSprite::bulletDamage() const {
    // Uses the bare level, without the power-up bonus. Otherwise a pickup could lift a low-level
    // craft past the limit and lose it the damage factor.
    const float plain = float(m_actorLevel) / float(m_topLevel);
    return plain <= runtables::kTripleDamageRatio ? runtables::kTripleDamageFactor * m_ATK : m_ATK;
}

void ActorSprite::shoot(float) {
    if (!m_bIsFire || m_isDead)
        return;
    if (EntityMgr::instance()->getEffectState())
        runsound::playEffect(fmt("music/gun%d.mp3", m_actorIndex).c_str());
    addBullet();
}

void ActorSprite::addBullet() {
    const runtables::BulletPattern& row = runtables::patternFor(levelRatio());
    for (int stream = 0; stream < 3; ++stream) {
        const int picture = row.picture[size_t(stream)];
        // A negative picture marks a stream that this row of the table leaves empty.
        if (picture < 0)
            continue;
        char name[48];
        std::snprintf(name, sizeof name, "bullet%d_%d.png", m_actorIndex, picture);
        // Streams are numbered from 1 here: 1 is the middle one, 2 and 3 are the outer ones that
        // addBulletStep2 spreads and may enlarge.
        addBulletStep2(stream + 1, name);
    }
}

void ActorSprite::addBulletStep2(int stream, const char* frameName) {
    const float a = m_cannonBarrel->getRotation();
    const float t = a * kRadPerDeg;
    const Vec2 b = m_cannonBarrel->getPosition();
    const float R = m_cannonBarrel->getContentSize().width + 7;
    const float W = m_winSize.width;
    // Turns the clockwise rotation back into up and down. With a = -30 and a barrel 93 wide, R is
    // 100 and the sign is +1, so the shot starts 86.6 right of the pivot and 50 above it.
    const float sign = a >= 0 ? -1.0f : 1.0f;
    Vec2 start(b.x + std::fabs(std::cos(t)) * R, b.y + sign * std::fabs(std::sin(t)) * R);
    Vec2 end(b.x + std::fabs(std::cos(t)) * W, b.y + sign * std::fabs(std::sin(t)) * W);
    // Only the end point is shifted, so the three streams leave the same muzzle and fan out on the
    // way.
    if (stream == 2)
        end.y += runtables::kStreamOffset;
    else if (stream == 3)
        end.y -= runtables::kStreamOffset;
    const float length = b.distance(end);
    if (m_actorIndex == 1)
        start.y += 10;

    SpriteFrame* frame = framesprite::frameOrFallback(frameName);
    if (!frame)
        return;
    // A shot that has flown and left is used again; what a shot's flight may change on it
    // (its picture's stream, its size, a catch's hiding and pause) is set back first.
    RunPools& pools = EntityMgr::instance()->getRunPools();
    Sprite* bullet = pools.bullets.take();
    if (bullet) {
        bullet->setDisplayFrame(frame);
        // Has to come before the scaling further down: ScaleBy multiplies the current size, so a
        // reused shot would otherwise keep growing from flight to flight.
        bullet->setScale(1);
        bullet->setVisible(true);
        // A shot that went into the pool paused would hang still, because its new move would not
        // run.
        if (bullet->isSchedulerAndActionsPaused())
            bullet->resumeSchedulerAndActions();
    } else {
        bullet = Sprite::createWithSpriteFrame(frame);
        pools.bullets.keep(bullet);
    }
    bullet->setPosition(start);
    bullet->setRotation(a);
    Node* holder = nullptr;
    if (SKYLayer* run = EntityMgr::instance()->getSKYLayer())
        holder = run->getBulletBatchNode();
    // Without a run layer or its batch, the shots go beside the craft, or onto it when it has no
    // parent.
    if (!holder)
        holder = getParent() ? getParent() : this;
    holder->addChild(bullet, 0, kTagBullet);
    // addChild is checked by its result: if the batch did not take the shot, its parent is not the
    // holder.
    if (bullet->getParent() != holder) {
        // A fallback frame lives on another texture than the batch; fly it beside the batch.
        Node* beside = holder->getParent() ? holder->getParent() : this;
        beside->addChild(bullet, 100, kTagBullet);
    }
    // From here on checkBullet, takeBulletTouching and the pause methods can find the shot.
    m_pBulletArray->addObject(bullet);
    // A level shot ends one screen width beyond the pivot, off the right edge, so checkBullet
    // normally removes it first. The call at the end of the move catches those still in flight.
    bullet->runAction(Sequence::create(MoveTo::create(length / runtables::kBulletSpeed, end),
                                       CallFuncN::create(this, sel(&ActorSprite::actionMoveDown))));
    // Near the top level the outer shots are larger: level 27 of 30 gives exactly 0.9 and
    // qualifies. Under a power-up the doubling below comes on top, so a stream 2 shot of 1.5 grows
    // to 3.
    if (levelRatio() >= 0.9f) {
        if (stream == 2)
            bullet->setScale(1.5f);
        else if (stream == 3)
            bullet->setScale(m_actorIndex == 3 ? 1.3f : 2.1f);
    }
    if (m_weaponBuff == 1)
        bullet->runAction(ScaleBy::create(0.04f, 2));
}

RefPtr<Node> ActorSprite::takeBulletTouching(const Rect& box) {
    if (!m_pBulletArray)
        return nullptr;
    // The counted pointer keeps the shot alive for the caller after the array has let go of it.
    RefPtr<Node> bullet(m_bulletBoxes.lastTouching(*m_pBulletArray, box));
    if (bullet)
        m_bulletBoxes.take(*m_pBulletArray, bullet);
    return bullet;
}

void ActorSprite::removeBullet(Node* bullet) {
    // The array and the parent may hold the last references, so this one keeps the shot alive
    // until both removals are done.
    RefPtr<Node> hold(bullet);
    m_pBulletArray->removeObject(bullet);
    bullet->removeFromParent();
}

void ActorSprite::actionMoveDown(Node* bullet) {
    removeBullet(bullet);
}

void ActorSprite::checkBullet(float) {
    const float W = m_winSize.width, H = m_winSize.height;
    // Nothing moves during the walk and it stops at its first hit: one pass serves it all.
    enemybridge::HitPass enemies;
    for (unsigned i = 0; i < m_pBulletArray->count(); ++i) {
        Node* bullet = m_pBulletArray->at<Node>(i);
        const Vec2 p = bullet->getPosition();
        if (p.x < 0 || p.x > W || p.y < 0 || p.y > H) {
            removeBullet(bullet);
            // The removal shifts the array under the index, so the walk ends here and the
            // remaining shots wait for the next tick, 0.015 s later.
            return;
        }
        if (enemies.hitFirst(bullet->getBoundingBox(), bulletDamage(), p)) {
            // A blessed shot flies on after a hit and stays in the array, so it can hit again on a
            // later tick.
            if (m_weaponBuff != 2)
                removeBullet(bullet);
            // Restarts the time that updateCombCount waits before it clears the counter.
            m_lastHitTime = Clock::nowMillis();
            addComb();
            return;
        }
    }
}

void ActorSprite::addComb() {
    ++m_combCount;
    // The first hit of a series brings up the picture and the label; later hits only change the
    // number. The early return also means a milestone of 1 would show no badge.
    if (m_combCount == 1) {
        if (m_combLabel)
            m_combLabel->setString("1");
        m_combSprite->stopAllActions();
        m_combSprite->runAction(Animate::create(animationOf("ui_comb", 4, 0.2f)));
        m_combSprite->setVisible(true);
        if (m_combLabel)
            m_combLabel->setVisible(true);
        return;
    }
    if (m_combLabel)
        m_combLabel->setString(std::to_string(m_combCount));
    for (int milestone : runtables::kCombMilestones) {
        if (m_combCount != milestone)
            continue;
        Sprite* badge = framesprite::spriteOrFallback(fmt("%d.png", milestone));
        badge->setPosition(370, 320);
        // The badge bounces into size, stays for a while and removes itself after 0.8 s in total,
        // so nothing has to keep track of it.
        badge->runAction(Sequence::create(
            ScaleTo::create(0.06f, 0.2f), ScaleTo::create(0.06f, 1.05f),
            ScaleTo::create(0.08f, 0.95f), ScaleTo::create(0.6f, 1.0f), RemoveSelf::create()));
        Node* run = EntityMgr::instance()->getSKYLayer();
        (run ? run : this)->addChild(badge, 60);
    }
}

void ActorSprite::updateCombCount(float) {
    const long long now = Clock::nowMillis();
    // Runs every 0.1 s, so a series may outlive its limit by up to that much. The absolute
    // difference also ends the series when the clock jumps far back.
    if (std::llabs(now - m_lastHitTime) < runtables::kCombResetMillis)
        return;
    m_combCount = 0;
    m_combSprite->setVisible(false);
    if (m_combLabel)
        m_combLabel->setVisible(false);
    // Makes the next reset wait a full period instead of repeating on each tick while nothing is
    // hit.
    m_lastHitTime = now;
}
