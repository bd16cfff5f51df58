#include "run/SKYLayer.h"
#include "run/NodeUtil.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/GroupSprite.h"
#include "hub/PromptLayer.h"
#include "kite/kite.h"
#include "run/ActorSprite.h"
#include "run/BackgroundClouds.h"
#include "run/BackgroundLayer.h"
#include "run/EnemyBridge.h"
#include "run/FreshmanGuide.h"
#include "run/RunSound.h"
#include "run/RunTables.h"
#include "run/SkyPet.h"
#include "run/SkySceneChange.h"
#include "run/SkySkill.h"
#include "run/SkyStatus.h"

using namespace kite;

namespace {

constexpr float kPressedAnchor = -0.055555556f;

GroupSprite* boostImage(const char* frame, GorupSpriteType kind, bool pressed) {
    GroupSprite* s = GroupSprite::GroupSpriteWith(frame, "", kind);
    if (s && pressed) {
        s->setScale(0.8f);
        s->setAnchorPoint(Vec2(kPressedAnchor, kPressedAnchor));
    }
    return s;
}

int applyPercent(int value, int percent) {
    return int(double(value) * (1.0 + double(percent) / 100.0));
}

template <size_t N>
int percentOf(const std::array<runtables::PercentBonus, N>& table, int key) {
    for (const runtables::PercentBonus& b : table)
        if (b.key == key)
            return b.percent;
    return 0;
}

}  // namespace

Scene* SKYLayer::scene() {
    Scene* scene = Scene::create();
    SKYLayer* layer = SKYLayer::create();
    if (!layer)
        return nullptr;
    scene->addChild(layer, 0, kRunLayerTag);
    return scene;
}

SKYLayer* SKYLayer::create() {
    return createWithInit<SKYLayer>();
}

SKYLayer::SKYLayer() {
    EntityMgr::instance()->setSKYLayer(this);
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->addObserver(this, sel(&SKYLayer::selectResume), "MSG_UI_ANS_GAMEOVER");
    nc->addObserver(this, sel(&SKYLayer::receiveUseItemMsg), "MSG_USEITEMS");
}

SKYLayer::~SKYLayer() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->removeObserver(this, "MSG_UI_ANS_GAMEOVER");
    nc->removeObserver(this, "MSG_USEITEMS");
    if (EntityMgr::instance()->getSKYLayer() == this)
        EntityMgr::instance()->setSKYLayer(nullptr);
}

bool SKYLayer::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    EntityMgr* reg = EntityMgr::instance();
    CGameParameter& save = reg->m_gameParameter;

    // 1. Gems spent in this run are booked from zero; the recharge poll idles.
    save.m_gemsUsedInRun = 0;
    m_rechargeQueryCount = kRechargeIdle;
    schedule(sel(&SKYLayer::sendrRechargeQuerySchedule), 2.7f);

    // 2. The chosen actor's bullets share one batch.
    const std::string bulletImage = "actor" + std::to_string(save.m_currentActor) + "bullet.png";
    m_bulletBatchNode = SpriteBatchNode::create(bulletImage, kBulletCapacity);
    if (!m_bulletBatchNode) {
        KITE_WARN("run: bullet image %s missing; bullets fly unbatched", bulletImage.c_str());
        m_bulletBatchNode = SpriteBatchNode::createWithTexture(nullptr, kBulletCapacity);
    }
    if (m_bulletBatchNode)
        addChild(m_bulletBatchNode, 100);
    setKeypadEnabled(true);
    m_reliveCount = 0;
    m_deathItemOffered = false;
    m_isReliving = false;

    // 3. Music.
    runsound::playMusic("bgMusic.mp3");

    // 4. The sky, from one of four backdrops.
    m_backgroundLayer = BackgroundLayer::create();
    srand48(long(Clock::nowSeconds()));
    m_backdropIndex = int(lrand48() % 4);
    const runtables::BackdropSet& set = runtables::kBackdrops[size_t(m_backdropIndex)];
    m_backgroundLayer->setBackground(set.far, set.nearer, set.third);
    m_backgroundLayer->setSpeed(runtables::kNormalSpeeds.far, runtables::kNormalSpeeds.nearer,
                                runtables::kNormalSpeeds.mark);
    addChild(m_backgroundLayer, 0);

    // 5. The craft glides in from a little ahead and above.
    m_actorSprite = ActorSprite::create();
    m_actorSprite->setPosition(0.1f * w, 0);
    m_actorSprite->setScale(1.3f);
    addChild(m_actorSprite, 0);
    m_actorSprite->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.01f, Vec2(0, 0)), ScaleTo::create(0.01f, 1.0f)),
        CallFunc::create(this, sel(&SKYLayer::animationDown))));

    // 6. Clouds or scenery in front.
    BackgroundClouds* clouds = BackgroundClouds::create();
    clouds->setIndex(m_backdropIndex);
    addChild(clouds, 4);

    // 7. Enemies.
    m_enemyManager = enemybridge::createEnemyManager();
    if (m_enemyManager)
        addChild(m_enemyManager, 4);

    // 8. Status bar.
    m_skyStatus = SkyStatus::create();
    m_skyStatus->setGameScore(0);
    addChild(m_skyStatus, 200);
    m_skyStatus->setVisible(false);

    // 9. Pet and skill.
    m_skyPet = SkyPet::create();
    addChild(m_skyPet, 0);
    m_skyPet->setVisible(false);
    m_skySkill = SkySkill::create();
    addChild(m_skySkill, 200);
    m_skySkill->setVisible(false);

    // 10. Pause button in the top-right corner.
    Sprite* pauseNormal = framesprite::spriteOrFallback("gamescene_pauseicon.png");
    Sprite* pausePressed = framesprite::spriteOrFallback("gamescene_pauseicon.png");
    const Size icon = pauseNormal->getContentSize();
    MenuItemSprite* pauseItem =
        MenuItemSprite::create(pauseNormal, pausePressed, this, sel(&SKYLayer::gamePause));
    m_pauseMenu = Menu::create(pauseItem);
    m_pauseMenu->setPosition(w - icon.width / 2, h - icon.height / 2);
    addChild(m_pauseMenu, 0);
    m_pauseMenu->setVisible(false);

    // 11. The white flash of the special space.
    if (SkySceneChange* flash = SkySceneChange::SkySceneChangeWith()) {
        flash->setOpacity(0);
        addChild(flash, 999);
    }

    // 12. Paid boosts.
    m_wapenUpItem =
        MenuItemSprite::create(boostImage("skill_wapenup.png", GROUP_SPRITE_WAPENUP, false),
                               boostImage("skill_wapenup.png", GROUP_SPRITE_WAPENUP, true),
                               boostImage("gameitemblack.png", GROUP_SPRITE_WAPENUP, false), this,
                               sel(&SKYLayer::useWapenUp));
    MenuItemSprite* heal = MenuItemSprite::create(
        boostImage("skill_recover.png", GROUP_SPRITE_ADDHP, false),
        boostImage("skill_recover.png", GROUP_SPRITE_ADDHP, true), this, sel(&SKYLayer::useAddHp));
    m_itemMenu = Menu::create(m_wapenUpItem, heal);
    m_itemMenu->alignItemsHorizontallyWithPadding(10);
    m_itemMenu->setPosition(0.32f * w, 0.12f * h);
    addChild(m_itemMenu, 50);
    m_itemMenu->setVisible(false);
    if (!reg->getIsOnline()) {
        m_itemMenu->setCascadeOpacityEnabled(true);
        for (Node* item : m_itemMenu->getChildren())
            item->setCascadeOpacityEnabled(true);
        m_itemMenu->setOpacity(127);
    }
    return true;
}

void SKYLayer::animationDown() {
    EntityMgr* reg = EntityMgr::instance();
    const int lucky = reg->getLuckyType();
    if (lucky == runtables::kLuckyMoreHp)
        m_actorSprite->buquyizhi();
    bool sprinted = false;
    for (const runtables::LuckySprint& s : runtables::kLuckySprints) {
        if (s.kind == lucky) {
            m_actorSprite->superGem(s.seconds);
            sprinted = true;
        }
    }
    if (!sprinted && reg->m_gameParameter.m_itemInfo[30].number >= 1) {
        // TODO: the start-sprint offer (tag 22222, useItem2, hideItem2Button and the guide
        // mark of step 4) comes with the death and relive handling.
    }
    m_backgroundLayer->setIsStart(true);
    m_actorSprite->runRepetAction();
    m_actorSprite->setIsTouchEnable(true);
    m_skyPet->setVisible(true);
    m_skyStatus->setVisible(true);
    m_skySkill->setVisible(true);
    m_pauseMenu->setVisible(true);
    m_itemMenu->setVisible(true);
    m_actorSprite->setM_bIsFire(true);
}

void SKYLayer::pauseRunObjects(bool withPet) {
    EntityMgr* reg = EntityMgr::instance();
    enemybridge::pauseEnemies();
    if (BackgroundLayer* bg = reg->getBackgroundLayer())
        bg->pause();
    if (SkyStatus* status = reg->getSkyStatus())
        status->statusPause();
    if (ActorSprite* craft = reg->getActorSprite())
        craft->pauseActor();
    if (withPet)
        if (SkyPet* pet = reg->getSkyPet())
            pet->pausePet();
}

void SKYLayer::gamePause(Ref*) {
    // TODO: draw the running scene into a window-sized texture, tint it, and push a scene
    // holding GamePauseLayer with it once the pause menu exists.
}

void SKYLayer::keyBackClicked() {
    if (!m_isGameOver)
        gamePause(nullptr);
}

void SKYLayer::gameOver() {
    // TODO: the end of the run (final numbers with bonusCoins and bonusScore, the game-over
    // screen offline, the game-over request online, the arena settlement).
}

int SKYLayer::bonusCoins(int coins, int pet, int lucky) {
    int c = applyPercent(coins, percentOf(runtables::kPetCoinBonus, pet));
    if (lucky == runtables::kLuckyDoubleCoins)
        c = int(double(c) * 2.0);
    return c;
}

int SKYLayer::bonusScore(int score, int pet, int lucky) {
    const int s = applyPercent(score, percentOf(runtables::kPetScoreBonus, pet));
    return applyPercent(s, percentOf(runtables::kLuckyScoreBonus, lucky));
}

void SKYLayer::receiveServiceMsg(bool ok, int ret, int gold, int taskFinishID) {
    (void)ok;
    (void)ret;
    (void)gold;
    (void)taskFinishID;
    // TODO: the game-over reply (remove the wait overlay, the game-over screen or the
    // "gameOverSettlement" question).
}

void SKYLayer::popuplayerSureBtnCallback(Node*) {
    // TODO(online): send the game-over request again with the stored final numbers.
}

void SKYLayer::popuplayerCancelBtnCallback(Node*) {
    // TODO: back to the hub through LoadingResources::scene(1).
}

void SKYLayer::sendrRechargeQuerySchedule(float) {
    // TODO(online): while m_rechargeQueryCount is 100000009 or less, send
    // Login::sendrechargeQueryRequest and count it.
}

int SKYLayer::availableGems() const {
    const CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    return save.m_gemNumber - save.m_gemsUsedInRun;
}

void SKYLayer::offlineOnly() {
    if (PromptLayer* prompt = PromptLayer::createPromptLayerWith(PROMPT_MESSAGE, "netConnectOnly"))
        addChild(prompt, 999);
}

void SKYLayer::useWapenUp(Ref*) {
    if (!EntityMgr::instance()->getIsOnline()) {
        offlineOnly();
        return;
    }
    // TODO(online): the 5-gem weapon boost (DevilBlood, floating "-5", 10 s disable, or the
    // "tips1" text and a purchase when too few gems are available).
}

void SKYLayer::userWapenUpEnable(float) {
    if (m_wapenUpItem)
        m_wapenUpItem->setEnabled(true);
}

void SKYLayer::useAddHp(Ref*) {
    if (!EntityMgr::instance()->getIsOnline()) {
        offlineOnly();
        return;
    }
    // TODO(online): the 20-gem heal (bigEnergyGem, floating "-20", or the "tips1" text and a
    // purchase when too few gems are available).
}

void SKYLayer::setisBossPlayMusicFalseDelay(float seconds) {
    EntityMgr::instance()->setisBossEffectPlay(true);
    scheduleOnce(sel(&SKYLayer::setisBossPlayMusicFalse), seconds);
}

void SKYLayer::setisBossPlayMusicFalse(float) {
    EntityMgr::instance()->setisBossEffectPlay(false);
}

void SKYLayer::guidUserToUseDaBaoDelay(float seconds) {
    scheduleOnce(sel(&SKYLayer::guidUserToUseDaBao), seconds);
}

void SKYLayer::guidUserToUseDaBao(float) {
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getisFirstLogin() != 6)
        return;
    reg->setisFirstLogin(7);
    pauseRunObjects(true);
    if (FreshmanGuide* guide = FreshmanGuide::createWith(Vec2(90, 53), 4, 60))
        addChild(guide, 9999);
}

void SKYLayer::guidUserToUseSaleItemDelay(float seconds) {
    scheduleOnce(sel(&SKYLayer::guidUserToUseSaleItem), seconds);
}

void SKYLayer::guidUserToUseSaleItem(float) {
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getisFirstLogin() != 7)
        return;
    reg->setisFirstLogin(8);
    pauseRunObjects(true);
    if (FreshmanGuide* guide = FreshmanGuide::createWith(Vec2(210, 53), 5, 40))
        addChild(guide, 9999);
}

void SKYLayer::selectResume(Ref*) {
    // TODO: the death offers and relives (death-sprint item, free, item and gem relives).
}

void SKYLayer::selectToGemResume() {
    // TODO: the relive dialog online; offline the end of the run.
}

void SKYLayer::gemToResume() {
    // TODO: the 20-gem relive.
}

void SKYLayer::itemToResume() {
    // TODO: the free relive of lucky kind 13 and the stored relive item.
}

void SKYLayer::useItem2(Ref*) {
    // TODO: the start-sprint item.
}

void SKYLayer::useItem3(Ref*) {
    // TODO: the death-sprint item.
}

void SKYLayer::hideItem2Button(Node*) {
    runnode::removeTagged(this, kStartItemTag);
}

void SKYLayer::hideItem3Button(Node*) {
    // TODO: mark the death-sprint offer as made and go on to the relive choices.
    runnode::removeTagged(this, kDeathItemTag);
}

void SKYLayer::receiveUseItemMsg(Ref*) {
    // TODO(online): the use-item reply.
}

void SKYLayer::popuplayerUseItemSureBtnCallback(Node*) {
    // TODO(online): send the use-item request for m_pendingItem again.
}
