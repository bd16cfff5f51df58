/*
 * Runs one flight from start to settlement. init builds the sky, craft, enemies and controls with
 * the controls hidden, and animationDown reveals them and starts the flight. A death arrives as a
 * notification in selectResume, which tries the death sprint, a free relive and a gem relive in
 * turn before gameOver ends the run. Online, stored items and the final figures go to the server
 * first, and the receive methods carry on from its replies. Gems are merely booked during the run
 * and leave the balance at settlement. m_isReliving, m_deathItemOffered and m_isGameOver keep
 * these steps from running twice.
 */
#include "run/SKYLayer.h"
#include "run/NodeUtil.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "arena/AthleticsSettlement.h"
#include "arena/GetItemCongratulations.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/GroupSprite.h"
#include "core/Notifications.h"
#include "core/RunRandom.h"
#include "host/HostBridge.h"
#include "hub/LoadingLayer.h"
#include "hub/LoadingResources.h"
#include "hub/PromptLayer.h"
#include "kite/kite.h"
#include "replay/RunHook.h"
#include "run/ActorSprite.h"
#include "run/BackgroundClouds.h"
#include "run/BackgroundLayer.h"
#include "run/EnemyBridge.h"
#include "run/FreshmanGuide.h"
#include "run/GamePauseLayer.h"
#include "run/GemRelive.h"
#include "run/RunPad.h"
#include "run/RunSound.h"
#include "run/RunTables.h"
#include "run/SKYGameOverLayer.h"
#include "run/SkyPet.h"
#include "run/SkySceneChange.h"
#include "run/SkySkill.h"
#include "run/SkyStatus.h"

using namespace kite;

namespace {

// A negative anchor lies outside the picture, below and left of its lower-left corner, so the
// shrunken pressed image is drawn shifted up and right.
constexpr float kPressedAnchor = -0.055555556f;

/// Pre-run items used during the run: item indexes and the server's item ids.
constexpr int kStartSprintItem = 30;
constexpr int kReliveItem = 31;
constexpr int kDeathSprintItem = 32;
constexpr int kStartSprintId = 10;
constexpr int kReliveId = 11;
constexpr int kDeathSprintId = 12;
constexpr float kStartSprintSeconds = 4;
constexpr int kUseItemDone = 77;
constexpr int kGameOverDone = 26;

/// Item offers stay up this long while their ring runs down.
constexpr float kOfferSeconds = 3;
/// Gem relives are offered while the relive points are below this.
constexpr int kGemReliveLimit = 4;
// Each gem relive adds 2 points, so from 0 the count goes to 2 and then 4, and the next death
// finds no gem offer. A relive by stored item adds 1.
constexpr int kGemRelivePoints = 2;
constexpr int kGemRelivePrice = 20;

/// The paid boosts.
constexpr int kWapenUpPrice = 5;
constexpr int kAddHpPrice = 20;
constexpr float kWapenUpCooldown = 10;
/// The purchase tier asked for when gems run short.
constexpr int kRechargePrice = 2;
/// Polling: queries are sent while the counter is at or below this.
constexpr int kRechargeLastQuery = 100000009;
// Setting the counter here leaves the values 100000000 to 100000009, which is ten more queries.
constexpr int kRechargeTenMore = 100000000;

/// The end-of-run task prize.
constexpr int kTaskPrizeAmount = 500;

void useOne(ItemInfo& item) {
    // The count stops at 0 and cannot go negative, even if a reply comes for an item that is
    // already used up.
    if (item.number > 0)
        --item.number;
}

void postRelive() {
    NotificationCenter::getInstance()->postNotification(notify::kRelive);
}

GroupSprite* boostImage(const char* frame, GorupSpriteType kind, bool pressed) {
    GroupSprite* s = GroupSprite::GroupSpriteWith(frame, "", kind);
    if (s && pressed) {
        s->setScale(0.8f);
        s->setAnchorPoint(Vec2(kPressedAnchor, kPressedAnchor));
    }
    return s;
}

int applyPercent(int value, int percent) {
    // The cast cuts off the fraction: 105 with 10 percent is 115.5 and gives 115.
    return int(double(value) * (1.0 + double(percent) / 100.0));
}

template <size_t N>
int percentOf(const std::array<runtables::PercentBonus, N>& table, int key) {
    for (const runtables::PercentBonus& b : table)
        if (b.key == key)
            return b.percent;
    // A key without a row gets 0 percent, which leaves the value unchanged in applyPercent.
    return 0;
}

/// The wait overlay over the run while the server answers (one at a time).
void showWait(Node* layer, int z) {
    if (layer->getChildByTag(SKYLayer::kWaitTag))
        return;
    if (LoadingLayer* wait = LoadingLayer::createWith(""))
        layer->addChild(wait, z, SKYLayer::kWaitTag);
}

/// Asks the server to use one stored item; its reply reaches receiveUseItemMsg.
void requestItemUse(Node* layer, int itemId) {
    showWait(layer, 999);
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendUseItemRequest(reg->getUserInfo().m_utoken, itemId);
}

/// Sends the run's final numbers and the distance flown; the reply reaches receiveServiceMsg.
void requestGameOver(SKYLayer* layer, const BackgroundLayer* background) {
    EntityMgr* reg = EntityMgr::instance();
    // Score and coins were fixed in gameOver, so a retry after a failed reply sends the same
    // figures.
    reg->LoginHwnd().sendGameOverRequest(reg->getUserInfo().m_utoken, layer->getFinalScore(),
                                         layer->getFinalCoins(), layer->getWapenUpCount(),
                                         layer->getAddHpCount(),
                                         background ? background->getDistance() : 0);
    showWait(layer, 99);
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
    // Registered during construction, so the layer can already be found through EntityMgr while
    // init builds the parts of the run.
    EntityMgr::instance()->setSKYLayer(this);
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->addObserver(this, sel(&SKYLayer::selectResume), notify::kGameOver);
    nc->addObserver(this, sel(&SKYLayer::receiveUseItemMsg), notify::kUseItems);
}

SKYLayer::~SKYLayer() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->removeObserver(this, notify::kGameOver);
    nc->removeObserver(this, notify::kUseItems);
    // Clears the registration only if it is still this layer's. When a new run layer is built
    // before the old one is destroyed, the new one stays registered.
    if (EntityMgr::instance()->getSKYLayer() == this)
        EntityMgr::instance()->setSKYLayer(nullptr);
}

void SKYLayer::onEnter() {
    Layer::onEnter();
    // The pad is created in init, so the layer must be initialised before it enters a scene. It is
    // attached while the layer is on stage and detached in onExit.
    m_pad->attach();
}

void SKYLayer::onExit() {
    m_pad->detach();
    Layer::onExit();
}

bool SKYLayer::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    m_pad = std::make_unique<RunPad>(this);
    EntityMgr* reg = EntityMgr::instance();
    CGameParameter& save = reg->m_gameParameter;
    // A recorder takes the run's start from here, before anything of the run is set.
    replay::runBuilt();

    // 1. Gems spent in this run are booked from zero; the recharge poll idles.
    save.m_gemsUsedInRun = 0;
    m_rechargeQueryCount = kRechargeIdle;
    schedule(sel(&SKYLayer::sendrRechargeQuerySchedule), 2.7f);

    // 2. The chosen actor's bullets share one batch.
    const std::string bulletImage = "actor" + std::to_string(save.m_currentActor) + "bullet.png";
    m_bulletBatchNode = SpriteBatchNode::create(bulletImage, kBulletCapacity);
    if (!m_bulletBatchNode) {
        KITE_WARN("run: bullet image %s missing; bullets fly unbatched", bulletImage.c_str());
        // An empty batch stands in when the image is missing, so the run can still be built; the
        // check below covers the case where even that fails.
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
    // The seed comes before the draw, so the backdrop depends on the second in which the run
    // starts. The remainder of 4 matches the four rows of kBackdrops.
    runrandom::seed(long(Clock::nowSeconds()));
    m_backdropIndex = int(runrandom::next() % 4);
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
    // animationDown is what starts the flight, and it is called only at the end of this short
    // action. Until then the status bar, pet, skill and menus below stay invisible.
    m_actorSprite->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.01f, Vec2(0, 0)), ScaleTo::create(0.01f, 1.0f)),
        CallFunc::create(this, sel(&SKYLayer::animationDown))));

    // 6. Clouds or scenery in front.
    BackgroundClouds* clouds = BackgroundClouds::create();
    // The same index as the sky, so the front decoration belongs to the chosen backdrop.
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
        // Starts fully transparent and lies above the rest of the run at 999.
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
    // Offline the boosts are shown at half opacity (127 of 255) but stay enabled, so a tap still
    // explains through offlineOnly that a connection is needed. Cascading has to be switched on at
    // both levels for the opacity to reach the button images.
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
    // A lucky coin acts once, here at the start. Kind 3, for example, gives a sprint of 6.7 s and
    // kind 14 one of 5 s; a kind without a row in the table gives none.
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
    // The stored start sprint is offered only when no lucky coin has already started one, so the
    // two do not overlap.
    if (!sprinted && reg->m_gameParameter.m_itemInfo[kStartSprintItem].number >= 1) {
        m_startItemNode =
            showItemOffer(kStartItemTag, 0.4f, "buycell_itemicon1.png", "itembuycell1",
                          sel(&SKYLayer::useItem2), sel(&SKYLayer::hideItem2Button));
        if (reg->getisFirstLogin() == 4) {
            reg->setisFirstLogin(5);
            pauseRunObjects(true);
            // The guide explains this offer, so its ring is stopped too; otherwise the three
            // seconds would run out while the player reads.
            for (Node* part : m_startItemNode->getChildren())
                if (dynamic_cast<ProgressTimer*>(part))
                    part->pauseSchedulerAndActions();
            const float w = m_winSize.width, h = m_winSize.height;
            FreshmanGuide::showOn(this, Vec2(0.3f * w, 0.4f * h), 2, 50);
        }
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

// Freezes the parts one by one through EntityMgr and skips those that are not registered. The
// layer itself is not paused, so its own timers and actions go on.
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
    // One pause menu at a time: a second call before it closes (the pause button and the
    // application going to the background in one frame) opens nothing more.
    if (m_pauseMenuOpen)
        return;
    Director* director = Director::getInstance();
    Scene* running = director->getRunningScene();
    // Climbs to the top of the node tree to find the scene this layer sits in. If that is not the
    // running scene, for instance because another one has been pushed over it, no pause menu is
    // opened.
    Node* root = this;
    while (root->getParent())
        root = root->getParent();
    if (!running || running != root)
        return;
    const float w = m_winSize.width, h = m_winSize.height;
    Sprite* snapshot = nullptr;
    // The picture of the run serves as the menu's backdrop. If it cannot be made, the menu is
    // still created, with a null snapshot.
    if (RenderTexture* shot = RenderTexture::create(int(w), int(h))) {
        shot->begin();
        running->visit();
        shot->end();
        snapshot = shot->getSprite();
    }
    if (snapshot) {
        snapshot->setPosition(w / 2, h / 2);
        // The rendered picture is flipped vertically, and the grey tint of 166 of 255 dims it to
        // about 65 percent.
        snapshot->setFlipY(true);
        snapshot->setColor(Color3B(166, 166, 166));
    }
    GamePauseLayer* menu = GamePauseLayer::create(snapshot);
    if (!menu)
        return;
    Scene* scene = Scene::create();
    scene->addChild(menu);
    director->pushScene(scene);
    // Set only after the push, so a menu that could not be created leaves pausing available.
    m_pauseMenuOpen = true;
}

void SKYLayer::keyBackClicked() {
    if (!m_isGameOver)
        gamePause(nullptr);
}

void SKYLayer::gameOver() {
    // A relive sets this flag, and the next call to gameOver uses it up and lets the run go on.
    // Code that really wants to end the run therefore clears the flag before calling, as
    // selectResume and selectToGemResume do.
    if (m_isReliving) {
        m_isReliving = false;
        return;
    }
    // The run ends once; a later call must not settle it a second time.
    if (m_isGameOver)
        return;
    m_isGameOver = true;
    if (m_actorSprite)
        m_actorSprite->setM_bIsFire(false);
    EntityMgr* reg = EntityMgr::instance();
    const CGameParameter& save = reg->m_gameParameter;
    const int pet = save.m_currentPet, lucky = reg->getLuckyType();
    // Computed once and kept, so the replay hook, the server request and any retry work with the
    // same score and coins.
    m_finalCoins = bonusCoins(m_skyStatus ? m_skyStatus->getTimeCoins() : 0, pet, lucky);
    m_finalScore = bonusScore(m_skyStatus ? m_skyStatus->getGameScore() : 0, pet, lucky);
    // The arena's settlement reports the same figures: a replay of either run reaches them here.
    replay::runSettles(m_finalScore, m_finalCoins,
                       m_backgroundLayer ? m_backgroundLayer->getDistance() : 0);
    // An arena challenge has its own settlement layer and skips both the server's game-over
    // request and the normal result screen.
    if (reg->LoginHwnd().getG_Ischallenging()) {
        if (AthleticsSettlement* settlement = AthleticsSettlement::create())
            addChild(settlement, 300);
        m_isReliving = false;
        return;
    }
    if (reg->getIsOnline()) {
        requestGameOver(this, m_backgroundLayer);
    } else {
        showGameOverScreen();
    }
    m_isReliving = false;
}

void SKYLayer::showGameOverScreen() {
    if (m_resultShown)
        return;
    // Creating the result screen already settles the run into the save data, which is why
    // m_resultShown blocks a second one.
    SKYGameOverLayer* result = SKYGameOverLayer::create();
    if (!result)
        return;
    m_resultShown = true;
    result->setGameEndDate(m_skyStatus ? m_skyStatus->getGameScore() : 0,
                           m_backgroundLayer ? m_backgroundLayer->getDistance() : 0);
    addChild(result, 300);
}

int SKYLayer::bonusCoins(int coins, int pet, int lucky) {
    // The pet's percentage is applied and cut to a whole number before the doubling. With 105
    // coins and pet 10, 115.5 becomes 115 and the lucky coin makes it 230.
    int c = applyPercent(coins, percentOf(runtables::kPetCoinBonus, pet));
    if (lucky == runtables::kLuckyDoubleCoins)
        c = int(double(c) * 2.0);
    return c;
}

int SKYLayer::bonusScore(int score, int pet, int lucky) {
    // The two bonuses multiply, with a cut after each. For a score of 1005, pet 11 gives 1105 and
    // lucky kind 5 then gives 1160.
    const int s = applyPercent(score, percentOf(runtables::kPetScoreBonus, pet));
    return applyPercent(s, percentOf(runtables::kLuckyScoreBonus, lucky));
}

// The reply's gold is ignored: the result screen's settlement adds the run's gold itself.
void SKYLayer::receiveServiceMsg(bool ok, int ret, int /*gold*/, int taskFinishID) {
    // The wait overlay goes first whatever the answer is. While it is still there, showWait would
    // not put up a new one for a retry.
    runnode::removeTagged(this, kWaitTag);
    // A second reply to a run already on its result screen changes nothing.
    if (m_resultShown)
        return;
    if (ok && ret == kGameOverDone) {
        // A non-zero task id means a task was finished with this run. The prize is added at 999,
        // above the result screen at 300.
        if (taskFinishID != 0)
            if (GetItemCongratulations* prize = GetItemCongratulations::createWith(
                    GetItemCongratulations::kGoldPrize, kTaskPrizeAmount,
                    GetItemCongratulations::kFromTask))
                addChild(prize, 999);
        showGameOverScreen();
        return;
    }
    // A failed or unexpected reply leaves the run unsettled: confirming sends the request again,
    // cancelling goes back to the hub without the result screen.
    if (PromptLayer* retry = PromptLayer::createPromptLayerWith(
            PROMPT_CONFIRM_CANCEL, "gameOverSettlement", this,
            sel(&SKYLayer::popuplayerSureBtnCallback), sel(&SKYLayer::popuplayerCancelBtnCallback)))
        addChild(retry, 999);
}

void SKYLayer::popuplayerSureBtnCallback(Node*) {
    requestGameOver(this, m_backgroundLayer);
}

void SKYLayer::popuplayerCancelBtnCallback(Node*) {
    if (Scene* hub = LoadingResources::scene(LoadingResources::kToHub))
        Director::getInstance()->replaceScene(hub);
}

void SKYLayer::sendrRechargeQuerySchedule(float) {
    // The timer keeps ticking every 2.7 s for the whole run; above the limit it does nothing. Each
    // query raises the counter, so polling ends by itself.
    if (m_rechargeQueryCount > kRechargeLastQuery)
        return;
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendrechargeQueryRequest(reg->getUserInfo().m_utoken);
    ++m_rechargeQueryCount;
}

void SKYLayer::stopRechargePolling() {
    // Does not stop at once but leaves ten further queries, about 27 s at 2.7 s each. A poll that
    // is already idle stays idle.
    if (m_rechargeQueryCount <= kRechargeLastQuery)
        m_rechargeQueryCount = kRechargeTenMore;
}

int SKYLayer::availableGems() const {
    const CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    // m_gemNumber stays untouched until the settlement, so what has been booked must be taken off
    // here. With 45 gems and 20 booked, 25 remain, enough for one more heal but not two.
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
    if (availableGems() < kWapenUpPrice) {
        askForGems();
        return;
    }
    // Booked rather than subtracted; the result screen takes it off the balance later. The count
    // below is reported to the server with the final figures.
    EntityMgr::instance()->m_gameParameter.m_gemsUsedInRun += kWapenUpPrice;
    ++m_wapenUpCount;
    m_actorSprite->DevilBlood();
    const float w = m_winSize.width, h = m_winSize.height;
    floatText("-5", Vec2(0.3f * w, 0.25f * h), Vec2(0.3f * w, 0.25f * h + 20));
    floatGemIcon(Vec2(0.3f * w + 40, 0.25f * h), Vec2(0.3f * w + 40, 0.25f * h + 20));
    // The button stays off for the 10 s cooldown, so a boost cannot be paid for again during that
    // time.
    m_wapenUpItem->setEnabled(false);
    scheduleOnce(sel(&SKYLayer::userWapenUpEnable), kWapenUpCooldown);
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
    if (availableGems() < kAddHpPrice) {
        askForGems();
        return;
    }
    // Booked in the same way as the weapon boost, but without a cooldown, so the heal can be
    // bought again as long as gems remain.
    EntityMgr::instance()->m_gameParameter.m_gemsUsedInRun += kAddHpPrice;
    ++m_addHpCount;
    m_actorSprite->bigEnergyGem();
    const float w = m_winSize.width, h = m_winSize.height;
    floatText("-20", Vec2(0.36f * w, 0.25f * h), Vec2(0.34f * w, 0.25f * h + 20));
    floatGemIcon(Vec2(0.36f * w + 40, 0.25f * h), Vec2(0.34f * w + 40, 0.25f * h + 20));
}

namespace {

/// Moves for 1 s and fades out during the second half, then goes.
FiniteTimeAction* floatAway(const Vec2& to) {
    return Sequence::create(
        Spawn::create(MoveTo::create(1.0f, to),
                      Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.5f))),
        RemoveSelf::create());
}

}  // namespace

void SKYLayer::floatText(const std::string& text, const Vec2& from, const Vec2& to) {
    LabelTTF* label = LabelTTF::create(text, LabelTTF::defaultFontName(), 20);
    if (!label)
        return;
    label->setColor(Color3B(0, 0, 0));
    label->setPosition(from);
    addChild(label, 50);
    label->runAction(floatAway(to));
}

void SKYLayer::floatGemIcon(const Vec2& from, const Vec2& to) {
    Sprite* icon = framesprite::spriteOrFallback("ui_gemicon.png");
    icon->setPosition(from);
    addChild(icon, 50);
    icon->runAction(floatAway(to));
}

void SKYLayer::askForGems() {
    const float w = m_winSize.width, h = m_winSize.height;
    // The hint is added before the pause, so it is already part of the scene when the snapshot is
    // drawn.
    floatText(ConfigMgr::instance()->text("tips1"), Vec2(0.5f * w, 0.2f * h),
              Vec2(0.5f * w, 0.3f * h));
    gamePause(nullptr);
    startRechargePolling();
    EntityMgr* reg = EntityMgr::instance();
    messageRechange(reg->getUserInfo().m_uid, kRechargePrice, reg->m_rechargeGiveDiamond[0]);
}

void SKYLayer::setisBossPlayMusicFalseDelay(float seconds) {
    // While the flag is set, runsound::playEffect drops its effects. The scheduled call lifts the
    // block after the given seconds.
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
    // The guide advances one step at a time: 4 to 5 at the start offer, 6 to 7 here, 7 to 8 at the
    // sale item and 8 to 10 on the result screen. Raising the step before showing the hint keeps
    // it from appearing twice.
    if (reg->getisFirstLogin() != 6)
        return;
    reg->setisFirstLogin(7);
    pauseRunObjects(true);
    FreshmanGuide::showOn(this, Vec2(90, 53), 4, 60);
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
    FreshmanGuide::showOn(this, Vec2(210, 53), 5, 40);
}

void SKYLayer::selectResume(Ref*) {
    // Once the run has ended, a late death changes nothing.
    if (m_isGameOver)
        return;
    EntityMgr* reg = EntityMgr::instance();
    const int lucky = reg->getLuckyType();
    // Checked first, so this lucky coin is used before any stored item or gem offer comes up.
    if (lucky == runtables::kLuckyDeathSprint) {
        useItem3(nullptr);
        return;
    }
    // The stored sprint is offered once per life. The run then waits: a tap leads to useItem3,
    // while a timeout comes back here with m_deathItemOffered set and moves on to the relives.
    if (!m_deathItemOffered && reg->m_gameParameter.m_itemInfo[kDeathSprintItem].number >= 1) {
        if (!getChildByTag(kDeathItemTag))
            m_deathItemNode =
                showItemOffer(kDeathItemTag, 0.7f, "buycell_itemicon3.png", "itembuycell3",
                              sel(&SKYLayer::useItem3), sel(&SKYLayer::hideItem3Button));
        return;
    }
    if (lucky == runtables::kLuckyFreeRelive) {
        itemToResume();
    } else if (m_reliveCount >= 0 && m_reliveCount < kGemReliveLimit) {
        selectToGemResume();
    } else {
        // Cleared first, since gameOver would otherwise take the call for a relive and return.
        m_isReliving = false;
        gameOver();
    }
}

Node* SKYLayer::showItemOffer(int tag, float y, const char* icon, const char* textKey,
                              SEL_MenuHandler use, SEL_CallFuncN runOut) {
    const float w = m_winSize.width, h = m_winSize.height;
    const Vec2 at(0.3f * w, y * h);
    // Button, ring, picture and label share one holder, so removing it by its tag clears the whole
    // offer.
    Node* holder = Node::create();
    MenuItemSprite* button =
        MenuItemSprite::create(framesprite::spriteOrFallback("item_useback0.png"),
                               framesprite::spriteOrFallback("item_useback1.png"), this, use);
    Menu* menu = Menu::create(button);
    menu->setPosition(at);
    holder->addChild(menu);
    ProgressTimer* ring = ProgressTimer::create(framesprite::spriteOrFallback("item_useback1.png"));
    ring->setType(ProgressTimer::Type::Radial);
    ring->setColor(Color3B(100, 100, 100));
    ring->setOpacity(100);
    ring->setPercentage(100);
    ring->setPosition(at);
    holder->addChild(ring);
    // Runs from full to empty in three seconds and then calls runOut. Removing the holder earlier
    // takes the ring and its pending callback away with it.
    ring->runAction(Sequence::create(ProgressFromTo::create(kOfferSeconds, 100, 0),
                                     CallFuncN::create(this, runOut)));
    Sprite* picture = framesprite::spriteOrFallback(icon);
    // Heights are fractions of the screen: for y = 0.4 the picture sits at 0.42 and the text at
    // 0.35.
    picture->setPosition(0.3f * w, (y + 0.02f) * h);
    holder->addChild(picture);
    if (LabelTTF* label = LabelTTF::create(ConfigMgr::instance()->text(textKey),
                                           LabelTTF::defaultFontName(), 10)) {
        label->setColor(Color3B(43, 40, 83));
        label->setPosition(0.3f * w, (y - 0.05f) * h);
        holder->addChild(label);
    }
    addChild(holder, 1, tag);
    return holder;
}

void SKYLayer::selectToGemResume() {
    // Gem relives need a connection, so offline a death that gets this far ends the run.
    if (!EntityMgr::instance()->getIsOnline()) {
        m_isReliving = false;
        gameOver();
        return;
    }
    // Polling starts together with the offer, so gems bought while it is up can be noticed.
    startRechargePolling();
    for (Node* child : getChildren())
        if (dynamic_cast<GemRelive*>(child))
            return;  // the offer is already up
    if (GemRelive* offer = GemRelive::create())
        addChild(offer, 99);
}

void SKYLayer::gemToResume() {
    // With fewer than 20 unbooked gems nothing happens: no relive is posted and no points are
    // counted.
    if (availableGems() < kGemRelivePrice)
        return;
    EntityMgr::instance()->m_gameParameter.m_gemsUsedInRun += kGemRelivePrice;
    postRelive();
    m_reliveCount += kGemRelivePoints;
    m_isReliving = true;
    // A new life: its death may be offered the death sprint again.
    m_deathItemOffered = false;
}

void SKYLayer::itemToResume() {
    if (m_pauseMenu)
        m_pauseMenu->setEnabled(true);
    // The lucky coin revives at once, without a stored item or a request. Otherwise the relive is
    // posted only when the server has confirmed the item.
    if (EntityMgr::instance()->getLuckyType() == runtables::kLuckyFreeRelive) {
        postRelive();
        m_isReliving = true;
        m_reliveCount += 1;
        m_deathItemOffered = false;
        return;
    }
    m_isReliving = true;
    // Remembered so that a retry after a failed reply asks for the same item.
    m_pendingItem = kReliveId;
    requestItemUse(this, kReliveId);
}

void SKYLayer::useItem2(Ref*) {
    if (!getChildByTag(kStartItemTag))
        return;  // the offer has run out
    EntityMgr* reg = EntityMgr::instance();
    // Online the sprint starts and the count drops only when the reply arrives; the offer stays up
    // until then or until its ring runs out.
    if (reg->getIsOnline()) {
        m_pendingItem = kStartSprintId;
        requestItemUse(this, kStartSprintId);
        return;
    }
    useOne(reg->m_gameParameter.m_itemInfo[kStartSprintItem]);
    m_actorSprite->superGem(kStartSprintSeconds);
    hideItem2Button(nullptr);
}

void SKYLayer::useItem3(Ref*) {
    // Set before anything else, because hideItem3Button takes an unset flag as a timeout and would
    // run selectResume again.
    m_deathItemOffered = true;
    EntityMgr* reg = EntityMgr::instance();
    // The death-sprint lucky coin gives the sprint itself: no stored item, no use request.
    const bool free = reg->getLuckyType() == runtables::kLuckyDeathSprint;
    if (!free && reg->getIsOnline()) {
        m_pendingItem = kDeathSprintId;
        requestItemUse(this, kDeathSprintId);
        return;
    }
    if (!free)
        useOne(reg->m_gameParameter.m_itemInfo[kDeathSprintItem]);
    // The sprint is enabled before the relive is posted, so it is already in place when observers
    // react.
    m_actorSprite->setChongciEnable(true);
    hideItem3Button(nullptr);
    postRelive();
}

void SKYLayer::hideItem2Button(Node*) {
    runnode::removeTagged(this, kStartItemTag);
    m_startItemNode = nullptr;
}

void SKYLayer::hideItem3Button(Node*) {
    // selectResume can end the run, so this reference keeps the layer alive until the last lines
    // here are done.
    RefPtr<SKYLayer> self(this);
    // An unset flag means the ring ran out without a tap. The death is then handed back to
    // selectResume, which now skips the item offer and goes on to the relives or the end.
    if (!m_deathItemOffered) {
        m_deathItemOffered = true;
        selectResume(nullptr);
    }
    runnode::removeTagged(this, kDeathItemTag);
    m_deathItemNode = nullptr;
}

void SKYLayer::receiveUseItemMsg(Ref* object) {
    runnode::removeTagged(this, kWaitTag);
    auto* reply = dynamic_cast<UseItem*>(object);
    // A failure leaves m_pendingItem as it was, so confirming the prompt can send the same request
    // again.
    if (!reply || !reply->m_ok || reply->m_ret != kUseItemDone) {
        if (PromptLayer* retry =
                PromptLayer::createPromptLayerWith(PROMPT_CONFIRM_CANCEL, "useItemFailRemand", this,
                                                   sel(&SKYLayer::popuplayerUseItemSureBtnCallback),
                                                   sel(&SKYLayer::popuplayerCancelBtnCallback)))
            addChild(retry, 999);
        return;
    }
    CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    switch (reply->m_useItemsID) {
        case kStartSprintId:
            // The local count follows the server's confirmation; nothing was deducted when the
            // request was sent.
            useOne(save.m_itemInfo[kStartSprintItem]);
            m_actorSprite->superGem(kStartSprintSeconds);
            hideItem2Button(nullptr);
            break;
        case kReliveId:
            useOne(save.m_itemInfo[kReliveItem]);
            postRelive();
            m_isReliving = true;
            m_reliveCount += 1;
            m_deathItemOffered = false;
            break;
        case kDeathSprintId:
            useOne(save.m_itemInfo[kDeathSprintItem]);
            m_actorSprite->setChongciEnable(true);
            // useItem3 has already set m_deathItemOffered, so this only removes the offer and does
            // not evaluate the death again.
            hideItem3Button(nullptr);
            postRelive();
            break;
        default:
            KITE_WARN("run: use-item reply for unknown item %d ignored", reply->m_useItemsID);
            break;
    }
    // Cleared once a successful reply has been handled, as there is nothing left to retry.
    m_pendingItem = 0;
}

void SKYLayer::popuplayerUseItemSureBtnCallback(Node*) {
    m_isReliving = true;
    requestItemUse(this, m_pendingItem);
}
