/*
 * Loads the sprite sheets step by step, then starts play offline or online. Offline,
 * prepareOfflinePlay fills the save data and the hub replaces the scene. Online, a login goes out
 * through Login, whose notification reaches onLoginDone; that queues notices, mail and the
 * configuration, and getConfigInfoDone opens the hub. m_loginState names the step under way and
 * m_requestPending says whether its answer is due, which keeps other senders' replies out and lets
 * a retry repeat the right step.
 */
#include "server/LoadingProcedure.h"

#include <array>

#include "core/AnimationManager.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "core/StoredKeys.h"
#include "host/HostBridge.h"
#include "hub/EveryDayLoginReward.h"
#include "hub/GongGao.h"
#include "hub/LoadingLayer.h"
#include "hub/PromptLayer.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"

using namespace kite;

namespace {

// Loaded in this order, one per step; with seven sheets each moves the bar by about 14.3 percent.
constexpr std::array<const char*, 7> kSheets{
    "everyDayLogin.plist",      "jifenduihuan.plist",    "mainLayerResources2.plist",
    "mainLayerResources.plist", "commonResources.plist", "newjjc.plist",
    "searchPlayer.plist",
};

// Pairs a notification with its handler, so that constructor and destructor walk one table and
// what is added is also removed.
struct Observation {
    const char* name;
    SEL_CallFuncO handler;
};
const std::array<Observation, 3> kObservations{{
    {notify::kLoginDone, sel(&LoadingProcedure::onLoginDone)},
    {notify::kGetConfigDone, sel(&LoadingProcedure::getConfigInfoDone)},
    {notify::kGetNoticeDone, sel(&LoadingProcedure::getNoticeDone)},
}};

// Higher than the wait layer and the mode buttons at 99, so a question is drawn in front of them.
constexpr int kQuestionZ = 999;
constexpr int kWaitZ = 99;
// Must equal kRetConfigOk in Login.cpp, which fills the save data on the same code.
constexpr int kConfigOk = 51;
constexpr int kTipsZ = 999;
constexpr int kDailyRewardZ = 99;
constexpr int kNoticeBoardZ = 999;

// The pressed picture is the same frame at 0.9 scale, and the negative anchor keeps it centred. A
// frame 200 wide shrinks to 180 and moves by 0.0555556 * 180 = 10, which leaves 10 on either side.
MenuItemSprite* modeButton(const char* frame, Ref* target, SEL_MenuHandler handler) {
    Sprite* pressed = framesprite::spriteOrFallback(frame);
    pressed->setScale(0.9f);
    pressed->setAnchorPoint(Vec2(-0.0555556f, -0.0555556f));
    return MenuItemSprite::create(framesprite::spriteOrFallback(frame), pressed, target, handler);
}

/// True while a dialog is on top: its own Back handling closes it.
bool promptOnTop() {
    // instanceIfAny avoids creating the registry just to ask. A missing registry, a missing stack
    // or a failed getStackTop counts as no dialog.
    EntityMgr* reg = EntityMgr::instanceIfAny();
    IntStack* stack = reg ? reg->getIntStack() : nullptr;
    LayerStage top;
    return stack && stack->getStackTop(top) && top == STAGE_PROMPT;
}

}  // namespace

LoadingProcedure* LoadingProcedure::create() {
    return createWithInit<LoadingProcedure>();
}

// Observing starts here and not in init, so an object that is constructed but not built still
// receives the replies.
LoadingProcedure::LoadingProcedure() : m_sheetList(kSheets.begin(), kSheets.end()) {
    NotificationCenter* nc = NotificationCenter::getInstance();
    for (const Observation& o : kObservations)
        nc->addObserver(this, o.handler, o.name);
}

// Ends the observation begun in the constructor, so no reply is delivered to a destroyed layer.
LoadingProcedure::~LoadingProcedure() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    for (const Observation& o : kObservations)
        nc->removeObserver(this, o.name);
}

bool LoadingProcedure::init() {
    if (!Layer::init())
        return false;
    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;

    setTouchEnabled(true);
    setKeypadEnabled(true);
    // Loaded at once rather than through loadStep, so that its frames are there for the pictures
    // created next.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("loading.plist");

    m_progressBg = framesprite::spriteOrFallback("loadProcessBg.png");
    m_progressBg->setPosition(w / 2, 48);
    addChild(m_progressBg, 98);

    m_progressBar = ProgressTimer::create(framesprite::spriteOrFallback("loadingPrecess.png"));
    m_progressBar->setType(ProgressTimer::Type::Bar);
    m_progressBar->setMidpoint(Vec2(0, 0.5f));
    m_progressBar->setBarChangeRate(Vec2(1, 0));
    m_progressBar->setPercentage(0);
    m_progressBar->setPosition(w / 2, 50);
    addChild(m_progressBar, 99);

    m_caption = framesprite::spriteOrFallback("loadingword.png");
    m_caption->setPosition(w / 2, 80);
    addChild(m_caption, 100);

    const std::string version =
        std::string(ConfigMgr::instance()->text("version")) + EntityMgr::instance()->getVersion();
    LabelTTF* versionLabel = LabelTTF::create(version, LabelTTF::defaultFontName(), 20);
    versionLabel->setPosition(w / 2, 20);
    addChild(versionLabel, 99);

    m_loginState = kLoginRetry;

    // The background is optional. It is added late but without a z order, so it still lies behind
    // the bar, caption and buttons.
    if (Sprite* back = Sprite::create("loadingbg.jpg")) {
        back->setPosition(w / 2, h / 2);
        addChild(back);
    }

    m_offlineItem = modeButton("offlineBtn.png", this, sel(&LoadingProcedure::offlineBtnCallback));
    m_onlineItem = modeButton("onlineBtn.png", this, sel(&LoadingProcedure::onlineBtnCallback));
    m_modeMenu = Menu::create(m_offlineItem, m_onlineItem);
    m_modeMenu->alignItemsHorizontallyWithPadding(70);
    m_modeMenu->setPosition(w / 2, 67);
    addChild(m_modeMenu, 99);
    // Hidden until loadStep has finished, so that neither mode can be chosen while sheets are
    // still missing.
    m_modeMenu->setVisible(false);

    schedule(sel(&LoadingProcedure::loadStep));
    return true;
}

void LoadingProcedure::onEnter() {
    // The layer's own handler (priority 0) claims nothing; the buttons take the touches.
    setTouchPriority(0);
    Layer::onEnter();
}

void LoadingProcedure::onExit() {
    Layer::onExit();
}

bool LoadingProcedure::touchBegan(Touch*) {
    return false;
}

// m_sheetsLoaded runs one past the list: with seven sheets, 0 to 6 load a sheet, 7 builds the
// animation map and 8 finishes, nine calls in total. It is a float, but small whole numbers are
// exact in it, so the equality test holds.
void LoadingProcedure::loadStep(float) {
    const float listed = float(m_sheetList.size());
    if (m_sheetsLoaded < listed) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            m_sheetList[size_t(m_sheetsLoaded)]);
        m_sheetsLoaded += 1;
        m_progressBar->setPercentage(m_sheetsLoaded / listed * 100);
        return;
    }
    if (m_sheetsLoaded == listed) {
        m_sheetsLoaded += 1;
        m_progressBar->setPercentage(100);
        // Runs in a step of its own after the last sheet has been added.
        AnimationManager::instance()->initAnimationMap();
        return;
    }
    // Stops the schedule first, so the closing part below runs once.
    unschedule(sel(&LoadingProcedure::loadStep));
    m_progressBg->setVisible(false);
    m_caption->setVisible(false);
    m_progressBar->setVisible(false);
    m_modeMenu->setVisible(true);
    if (!EntityMgr::instance()->getIsNetWorkEnable())
        showTips();
    m_resourcesLoaded = true;
    // Sheets, configuration and notices can finish in different orders. The place that completes
    // one of them tests the other two, so the last to finish makes the call.
    if (m_configDone && m_noticeDone)
        touchStartGame();
}

void LoadingProcedure::showTips() {
    LabelTTF* label = LabelTTF::create(ConfigMgr::instance()->text("netunavailable"),
                                       LabelTTF::defaultFontName(), 20);
    const Size text = label->getContentSize();
    LayerColor* shade =
        LayerColor::create(Color4B(0, 0, 0, 120), text.width + 30, text.height + 10);
    // The shade is placed by its lower left corner, so half its size is subtracted to centre it on
    // the tips node. Text of 200 by 24 gives a shade of 230 by 34 at (-115, -17).
    shade->setPosition(-(text.width + 30) / 2, -(text.height + 10) / 2);
    Node* tips = Node::create();
    // Added before the label, so that the text is drawn over the shade.
    tips->addChild(shade);
    tips->addChild(label);
    tips->setPosition(427, 240);
    addChild(tips, kTipsZ, kTipsTag);
    // Shrinks almost at once to a tenth, grows to full size in 0.2 s, stands for 1.2 s and is then
    // removed by showTipsDone.
    tips->runAction(Sequence::create(
        ScaleTo::create(0.001f, 0.1f), ScaleTo::create(0.2f, 1.0f), DelayTime::create(1.2f),
        CallFuncN::create(this, sel(&LoadingProcedure::showTipsDone))));
}

void LoadingProcedure::showTipsDone(Node*) {
    removeChildByTag(kTipsTag, true);
}

void LoadingProcedure::touchStartGame() {
    // The hub's unbuilt layer for going online has no caption.
    if (!m_caption)
        return;
    m_caption->setDisplayFrame(framesprite::frameOrFallback("touchStartGame.png"));
    m_caption->runAction(
        RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
}

void LoadingProcedure::onlineBtnCallback(Ref*) {
    EntityMgr* reg = EntityMgr::instance();
    // The network state is read anew on each press, so a player who has just connected can go on
    // without a restart.
    reg->setIsNetWorkEnable(getJNetState() != 0);
    if (!reg->getIsNetWorkEnable()) {
        showTips();
        return;
    }
    // One login at a time; the online flag waits for the login to succeed.
    if (m_requestPending)
        return;
    // A press starts again from the login, even when an earlier attempt had got as far as the
    // configuration.
    m_loginState = kLoginRetry;
    sendStep();
    if (LoadingLayer* wait = LoadingLayer::createWith(""))
        addChild(wait, kWaitZ, kWaitTag);
}

// The configuration request uses the token that the login reply left in the registry, so that
// state is valid only after a successful login.
void LoadingProcedure::sendStep() {
    EntityMgr* reg = EntityMgr::instance();
    if (m_loginState == kLoginRetry)
        reg->LoginHwnd().sendLoginRequest(reg->getMacAddress());
    else
        reg->LoginHwnd().sendConfig_infoRequest(reg->getUserInfo().m_utoken);
    m_requestPending = true;
}

void LoadingProcedure::onLoginDone(Ref* object) {
    // Only the answer to this layer's own login.
    if (!m_requestPending || m_loginState != kLoginRetry)
        return;
    // Cleared before the code below can send the next step, which sets it again.
    m_requestPending = false;
    // The cast relies on Login posting kLoginDone with a LoginInfo. That object lives on the
    // poster's stack, so values are copied and the pointer is not kept.
    const auto* info = static_cast<const LoginInfo*>(object);
    EntityMgr* reg = EntityMgr::instance();
    if (!info || !info->m_ok) {
        reg->setIsOnline(false);
        // The Back key on this question closes the game.
        if (PromptLayer* q = retryQuestion("netConectErrorLogin"))
            q->setprotype(PromptLayer::kProtypeExitOnBack);
        return;
    }
    // Here the server did answer, but with a code other than 0; the branch above handles the
    // absence of a usable answer.
    if (info->m_ret != 0) {
        reg->setIsOnline(false);
        retryQuestion("netConectError");
        return;
    }
    reg->setIsOnline(true);
    // Is -1 when no reward is due, which later keeps the reward dialog away.
    m_loginDays = info->m_consecutiveDays;
    const UserInfo user = reg->getUserInfo();
    Login& login = reg->LoginHwnd();
    // Queued in this order, the notices arrive before the configuration.
    if (user.m_isNotice == 1)
        login.sendnoticeRequest(user.m_utoken);
    else
        m_noticeDone = true;
    // Nothing here waits for the mail, so unlike the notices it has no done flag.
    if (user.m_isSystemInfo == 1)
        login.sendMailRequest(user.m_utoken);
    m_loginState = kConfigRetry;
    sendStep();
}

// Returns the question so that the caller can adjust it, or null when it could not be made.
PromptLayer* LoadingProcedure::retryQuestion(const char* key) {
    PromptLayer* q = PromptLayer::createPromptLayerWith(
        PROMPT_CONFIRM_CANCEL, key, this, sel(&LoadingProcedure::popuplayerSureBtnCallback),
        sel(&LoadingProcedure::popuplayerCancelBtnCallback));
    if (q)
        addChild(q, kQuestionZ);
    return q;
}

void LoadingProcedure::getConfigInfoDone(Ref* object) {
    if (!m_requestPending || m_loginState != kConfigRetry)
        return;
    m_requestPending = false;
    const auto* info = static_cast<const ConfigInfo*>(object);
    if (!info || !info->m_ok || info->m_ret != kConfigOk) {
        EntityMgr::instance()->setIsOnline(false);
        retryQuestion("netConectError");
        return;
    }
    // The login of this token succeeded; a retried configuration clears no doubt about it.
    EntityMgr::instance()->setIsOnline(true);
    m_configDone = true;
    SkyOptionLayer* hub = SkyOptionLayer::create();
    if (hub) {
        Scene* scene = Scene::create();
        scene->addChild(hub);
        // Shown for days 1 to kDays; the -1 for no reward and the 0 for an unreadable day both
        // fall outside.
        if (m_loginDays >= 1 && m_loginDays <= EveryDayLoginReward::kDays) {
            if (EveryDayLoginReward* reward = EveryDayLoginReward::createWith(m_loginDays))
                hub->addChild(reward, kDailyRewardZ);
        }
        // The list can already be filled here because the notices were requested before the
        // configuration. The board has the higher z order and so covers the daily reward when both
        // are open.
        if (!EntityMgr::instance()->LoginHwnd().m_noticeList.empty()) {
            if (GongGao* board = GongGao::create())
                hub->addChild(board, kNoticeBoardZ);
        }
        Director::getInstance()->replaceScene(scene);
    }
    if (m_resourcesLoaded && m_noticeDone)
        touchStartGame();
}

// Does not look at the result, so a notice request that brought nothing does not hold up the
// start.
void LoadingProcedure::getNoticeDone(Ref*) {
    m_noticeDone = true;
    if (m_configDone && m_resourcesLoaded)
        touchStartGame();
}

// The check keeps a second press from sending the same step twice while the first is still
// waiting.
void LoadingProcedure::popuplayerSureBtnCallback(Node*) {
    // Resends what failed; the online flag stays clear until a login succeeds.
    if (!m_requestPending)
        sendStep();
}

void LoadingProcedure::popuplayerCancelBtnCallback(Node*) {
    // Closing the question is all Cancel does.
}

// Static and free of scene work, so save data can be prepared without a loading layer.
void LoadingProcedure::prepareOfflinePlay() {
    UserDefault* store = UserDefault::getInstance();
    EntityMgr* reg = EntityMgr::instance();
    CGameParameter& save = reg->m_gameParameter;
    // Defaults to true, so a store without the key counts as a first start.
    const bool firstTime = store->getBoolForKey(storedkeys::kIsFirstLogin, true);
    reg->setIsOnline(false);
    if (firstTime) {
        store->setBoolForKey(storedkeys::kIsFirstLogin, false);
        store->flush();
        // 0, 10 and 20 are the first slots of the actors, pets and airships, the same numbering
        // that the login reply is converted to.
        save.m_currentActor = 0;
        save.m_currentPet = 10;
        save.m_currentAirship = 20;
        save.m_coinsNumber = 0;
        save.m_gemNumber = 0;
        save.m_huaFeiDian = 0;
        save.m_maxScore = 0;
        save.m_maxDistance = 0;
        save.m_powerNumber = 5;
        // A new player owns the first character, pet and airship from the start.
        for (int i = 0; i < CGameParameter::kItemCount; ++i)
            save.m_itemInfo[i] = save.GetItemInfo(i);
        reg->setisFirstLogin(1);
        reg->setUserInfo(UserInfo());
    } else {
        save.m_huaFeiDian = 0;
        save.GetGameData();
    }
}

// If the hub cannot be made the current scene stays, and the player can press again.
void LoadingProcedure::offlineBtnCallback(Ref*) {
    prepareOfflinePlay();
    SkyOptionLayer* hub = SkyOptionLayer::create();
    if (!hub)
        return;
    Scene* scene = Scene::create();
    scene->addChild(hub);
    Director::getInstance()->replaceScene(scene);
}

void LoadingProcedure::keyBackClicked() {
    // A question already up answers this press itself.
    if (promptOnTop())
        return;
    if (PromptLayer* q = PromptLayer::createPromptLayerWith(
            PROMPT_CONFIRM_CANCEL, "sureExitGame", this,
            sel(&LoadingProcedure::popuplayerSureExitGameBtnCallback),
            sel(&LoadingProcedure::popuplayerSureExitGameCancelBtnCallback)))
        addChild(q, kQuestionZ);
}

void LoadingProcedure::popuplayerSureExitGameBtnCallback(Node*) {
    Director::getInstance()->end();
}

void LoadingProcedure::popuplayerSureExitGameCancelBtnCallback(Node*) {
    // Closing the question is all Cancel does.
}
