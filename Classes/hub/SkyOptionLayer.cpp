/*
 * Runs the hub screen: builds the home view, top bar and stamina row, opens the other screens as
 * child layers and starts a run. Home, item shop and arena lobby are one node tree whose menus are
 * shown or hidden, while the stage stack in EntityMgr records which view is on top so that the
 * back key and backPre can undo it. Buttons, notifications and server replies arrive as separate
 * callbacks that share the save data, the login state and flags such as m_startPending. Offline a
 * start goes straight to handOver; online it waits for the server's reply first, and handOver then
 * leads to startGame, which replaces the scene. Every push on the stage stack needs its matching
 * pop, because the destructor takes off just one stage.
 */
#include "hub/SkyOptionLayer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "arena/ArenaTables.h"
#include "arena/AthleticsLayer.h"
#include "core/AnimationManager.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "core/StoredKeys.h"
#include "host/HostBridge.h"
#include "hub/ActorLevelLayer.h"
#include "hub/BuyLayer.h"
#include "hub/Duihuafei.h"
#include "hub/EmailLayer.h"
#include "hub/ItemBuyLayer.h"
#include "hub/LoadingLayer.h"
#include "hub/LoadingResources.h"
#include "hub/PromptLayer.h"
#include "hub/SearchPanel.h"
#include "hub/SetName.h"
#include "hub/Setting.h"
#include "hub/Task.h"
#include "kite/kite.h"
#include "run/FreshmanGuide.h"
#include "server/LoadingProcedure.h"

using namespace kite;

namespace {

constexpr float kPressedScale = 0.9f;
constexpr float kPressedAnchor = -0.0555556f;
constexpr uint8_t kPressedOpacity = 100;
constexpr uint8_t kOfflineOpacity = 127;
constexpr int kRunStamina = 1;
// Lies far above the prompts, which are added at 999, so the login drawn by sureGoOnline covers
// them.
constexpr int kGoOnlineZ = 1410065407;
constexpr int kStartAccepted = 30;
constexpr int kStaminaReplyOk = 32;
constexpr int kRechargeOk = 91;
constexpr int kLackGold = 47;
constexpr int kLackGems = 96;
constexpr int kOpponentFound = 109;
constexpr int kArenaLobbyZ = 91;
/// From the opponent shown to the run: the point's flight and the look at both cards.
constexpr float kPointFlight = 0.3f;
constexpr float kLookAtRival = 1.1f;

/// The observations a hub keeps for its whole life.
struct Observation {
    const char* name;
    SEL_CallFuncO handler;
};
// The constructor registers these rows and the destructor removes them by name. The array size
// must equal the number of rows: a larger one would leave zeroed entries that get registered with
// a null name. kRefreshMoney is left out because it is observed just between onEnter and onExit.
const std::array<Observation, 11> kObservations{{
    {notify::kSelectOver, sel(&SkyOptionLayer::SlectMenuEnable)},
    {notify::kBuyItemFail, sel(&SkyOptionLayer::showLackCoinsTips)},
    {notify::kCancelItem, sel(&SkyOptionLayer::backPre)},
    {notify::kBuyLuckyCoins, sel(&SkyOptionLayer::buyLuckyCoins)},
    {notify::kAddCoins, sel(&SkyOptionLayer::addCoins)},
    {notify::kAddGem, sel(&SkyOptionLayer::addGem)},
    {notify::kRefreshPower, sel(&SkyOptionLayer::refrshPowerNumber)},
    {notify::kBackFromAthletics, sel(&SkyOptionLayer::backFromAthletics)},
    {notify::kRechargeQueryDone, sel(&SkyOptionLayer::rechargeQueryCallBack)},
    {notify::kClickButton, sel(&SkyOptionLayer::playBtnClickEffect)},
    {notify::kJjcStartGame, sel(&SkyOptionLayer::jjcStartGameFromService)},
}};

/// The lucky-coin draw: the first row whose bound the draw does not exceed.
struct LuckyRow {
    // Inclusive upper bound. The rows must stay in ascending order, since luckyKindOf stops at the
    // first match.
    int upTo;
    int kind;
};
// A row's chance is its bound minus the one before, out of 1000 draws from 0 to 999. Kind 4 takes
// draws 0 to 4, so 5 in 1000; kind 3 takes 5 to 14, so 10; kind 14 takes 879 to 999, so 121. The
// last bound must stay 999 to cover the whole range.
constexpr std::array<LuckyRow, 15> kLuckyRows{{
    {4, 4},
    {14, 3},
    {64, 13},
    {114, 9},
    {164, 10},
    {194, 2},
    {283, 0},
    {368, 1},
    {453, 5},
    {538, 6},
    {623, 7},
    {708, 8},
    {793, 11},
    {878, 12},
    {999, 14},
}};

/// A top-bar sparkle: its first frame, animation prefix and frame count.
struct Sparkle {
    const char* frame;
    const char* prefix;
    int frames;
};
constexpr Sparkle kCoinSparkle{"ui_coinsaction0.png", "ui_coinsaction", 9};
constexpr Sparkle kGemSparkle{"ui_gemaction0.png", "ui_gemaction", 9};
constexpr Sparkle kPowerSparkle{"ui_poweraction0.png", "ui_poweraction", 6};
constexpr float kSparkleDelay = 0.2f;

/// A picture from the frame cache, else the image file of that name, else the fallback frame.
Sprite* picture(const char* name) {
    if (SpriteFrameCache::getInstance()->spriteFrameByName(name))
        return Sprite::createWithSpriteFrameName(name);
    if (Sprite* file = Sprite::create(name))
        return file;
    return framesprite::spriteOrFallback(name);
}

MenuItemSprite* scaledButton(const char* frame, Ref* target, SEL_MenuHandler handler) {
    // The pressed look is a sprite of its own, so its scale and anchor leave the normal picture
    // untouched.
    Sprite* pressed = picture(frame);
    pressed->setScale(kPressedScale);
    pressed->setAnchorPoint(Vec2(kPressedAnchor, kPressedAnchor));
    return MenuItemSprite::create(picture(frame), pressed, target, handler);
}

MenuItemSprite* dimmedButton(const char* frame, Ref* target, SEL_MenuHandler handler) {
    Sprite* pressed = picture(frame);
    pressed->setOpacity(kPressedOpacity);
    return MenuItemSprite::create(picture(frame), pressed, target, handler);
}

// Opacity has to be passed down twice, from the menu to its items and from the items to their
// pictures, hence the flag on both levels. The menu stays enabled: a press still reaches its
// handler, which offers to go online.
void dimMenu(Menu* menu) {
    menu->setCascadeOpacityEnabled(true);
    for (Node* item : menu->getChildren())
        item->setCascadeOpacityEnabled(true);
    menu->setOpacity(kOfflineOpacity);
}

bool storedFlag(const char* key) {
    // The default comes from the stored-keys table, so a flag that was never written reads as that
    // default and not simply as false.
    return UserDefault::getInstance()->getBoolForKey(key, storedkeys::defaultOf(key) != 0);
}

CGameParameter& save() {
    // Returns a reference to the one shared save record, so assignments through save() change it
    // for all its users.
    return EntityMgr::instance()->m_gameParameter;
}

bool online() {
    return EntityMgr::instance()->getIsOnline();
}

/// Asks the server for the stamina and the countdown; the reply reaches receiveGetTiliMsg.
void sendStaminaQuery() {
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendgetTiliRequest(reg->getUserInfo().m_utoken);
}

/// Removes the child with the tag, if there is one.
void removeTagged(Node* parent, int tag) {
    if (Node* child = parent->getChildByTag(tag))
        child->removeFromParentAndCleanup(true);
}

void setNumber(LabelAtlas* label, int value) {
    // A missing label is passed over, so callers can update the numbers without checking first.
    if (label)
        label->setString(std::to_string(value));
}

}  // namespace

SkyOptionLayer* SkyOptionLayer::create() {
    return createWithInit<SkyOptionLayer>();
}

SkyOptionLayer::SkyOptionLayer() {
    // The constructor publishes the hub, registers its observers and pushes its stage, before init
    // runs. The destructor undoes all three, so a hub whose init fails still leaves the stack
    // balanced.
    EntityMgr* reg = EntityMgr::instance();
    reg->setG_skyOptionLayer(this);
    NotificationCenter* nc = NotificationCenter::getInstance();
    for (const Observation& o : kObservations)
        nc->addObserver(this, o.handler, o.name);
    if (IntStack* stack = reg->getIntStack())
        stack->push(STAGE_HUB);
}

SkyOptionLayer::~SkyOptionLayer() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    for (const Observation& o : kObservations)
        nc->removeObserver(this, o.name);
    // onExit normally removes this one already; it is repeated here so that no observation
    // outlives the hub.
    nc->removeObserver(this, notify::kRefreshMoney);
    // The registry may already be gone when the program ends. instanceIfAny lets the destructor
    // stop here in that case, with no save written and no stack touched.
    EntityMgr* reg = EntityMgr::instanceIfAny();
    if (!reg)
        return;
    reg->m_gameParameter.SaveGameData();
    // Takes off the top entry without looking at it, so the stages above the hub's must be gone by
    // now. startGame sees to that before it replaces the scene.
    if (IntStack* stack = reg->getIntStack())
        stack->pop();
    // Another hub may have registered itself before this one is destroyed; its pointer must not be
    // cleared.
    if (reg->getG_skyOptionLayer() == this)
        reg->setG_skyOptionLayer(nullptr);
}

bool SkyOptionLayer::init() {
    if (!Layer::init())
        return false;
    setKeypadEnabled(true);
    // The hub's own handler claims nothing: the menus above it take the touches.
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);

    UserDefault* store = UserDefault::getInstance();
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(store->getFloatForKey(
        storedkeys::kMusicValue, float(storedkeys::defaultOf(storedkeys::kMusicValue))));
    audio->setEffectsVolume(store->getFloatForKey(
        storedkeys::kSoundValue, float(storedkeys::defaultOf(storedkeys::kSoundValue))));

    EntityMgr* reg = EntityMgr::instance();
    // The local save is read just when offline. Online, the values already in memory must not be
    // overwritten by it.
    if (!reg->getIsOnline())
        save().GetGameData();

    // Has to be set before the one-second timer below counts it down and before RefshPowerStatus
    // reads it.
    m_powerTime = kPowerTimeUnset;
    m_powerFill = picture("tili.png");
    // The uncut picture area is kept because setFillFraction always cuts from it. Cutting from the
    // sprite's current area would shrink the fill further with each call.
    m_fillRect = m_powerFill->getTextureRect();
    addChild(m_powerFill, 258);
    // Parked off the left edge until RefshPowerStatus moves it onto the first empty slot. Its z of
    // 258 keeps it above the row's pictures at 255.
    m_powerFill->setPosition(-200, 0);
    schedule(sel(&SkyOptionLayer::reduceTimeToAddPower), 1.0f);

    // Window and point size come before buildLayout and addPowerSlots, which work out their
    // positions from them.
    m_winSize = Director::getInstance()->getWinSize();
    m_pointSize = framesprite::spriteOrFallback("ui_powerred.png")->getContentSize();
    buildLayout();

    m_luckyType = kLuckyNone;
    reg->setLuckyType(kLuckyNone);
    // These dark slots are not entered in m_powerPoints, so they stay in place when
    // RefshPowerStatus clears and redraws its own sprites. They are what shows while the first
    // stamina reply is still on its way.
    addPowerSlots();
    schedule(sel(&SkyOptionLayer::addCoinsPowerGemLight), 2.0f);

    // Online the row waits for receiveGetTiliMsg, and the arena lobby is made in advance but
    // hidden, so challenge merely has to show it. Offline there is no lobby, which is why
    // m_athleticsLayer is checked before use, and the row is drawn from the save at once.
    if (reg->getIsOnline()) {
        sendStaminaQuery();
        if (AthleticsLayer* lobby = AthleticsLayer::create()) {
            lobby->setVisible(false);
            addChild(lobby, kArenaLobbyZ, kArenaLobbyTag);
            m_athleticsLayer = lobby;
        }
    } else {
        RefshPowerStatus();
    }
    if (reg->getisFirstLogin() != 0)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("freshmanGuide.plist");

    m_mailBack = addSpriteWith("item_numberback.png", Vec2(424, 72), 26);
    m_mailLabel = LabelTTF::create("0", "Helvetica", 20);
    m_mailLabel->setPosition(424, 72);
    addChild(m_mailLabel, 26);
    // Comes last because it needs both the badge and its label; it hides them again if there is no
    // mail.
    refashEmailCountNumber();
    return true;
}

void SkyOptionLayer::buildLayout() {
    // Seeds both the lucky-coin draw and the sparkles, which share lrand48. The seed has a
    // resolution of one second.
    srand48(long(Clock::nowSeconds()));
    buildMenus();
    buildTopBar();
    buildCharacters();
    if (ItemBuyLayer* shop = ItemBuyLayer::create()) {
        // Made hidden; toItem shows it, and showHome and challenge hide it again.
        shop->setVisible(false);
        addChild(shop, 25);
        m_itemShop = shop;
    }
}

void SkyOptionLayer::buildMenus() {
    const float w = m_winSize.width, h = m_winSize.height;
    m_arenaMenu = Menu::create(scaledButton("jingjibg.png", this, sel(&SkyOptionLayer::challenge)));
    m_arenaMenu->setPosition(775, 60);
    addChild(m_arenaMenu, 90);
    if (!online())
        dimMenu(m_arenaMenu);

    m_feedbackMenu =
        Menu::create(scaledButton("feedBack.png", this, sel(&SkyOptionLayer::feedBackCallBack)));
    m_feedbackMenu->setPosition(772, 385);
    addChild(m_feedbackMenu, 90);

    addSpriteWith("ui_back0.jpg", Vec2(0.5f * w, 0.5f * h), 0);
    Sprite* ground = addSpriteWith("ui_back1.png", Vec2(w, 0), 10);
    ground->setAnchorPoint(Vec2(1, 0));
    m_bottomBar = addSpriteWith("mainLayertoumingBg.png", Vec2(0.5f * w, 0), 20);
    m_bottomBar->setAnchorPoint(Vec2(0.5f, 0));

    // The order matters: the first four need the server and are dimmed offline by index, while
    // settings, the fifth, works without it. A new button that needs the server must go before
    // settings, and the loop bound must grow with it.
    std::vector<MenuItem*> bottom = {
        dimmedButton("ui_storebutton.png", this, sel(&SkyOptionLayer::toStore)),
        dimmedButton("task.png", this, sel(&SkyOptionLayer::dailyMission)),
        dimmedButton("duihuafei.png", this, sel(&SkyOptionLayer::gainhuafei)),
        dimmedButton("email.png", this, sel(&SkyOptionLayer::toEmail)),
        dimmedButton("setting.png", this, sel(&SkyOptionLayer::settingCallback)),
    };
    if (!online())
        for (size_t i = 0; i < 4; ++i)
            bottom[i]->setOpacity(kOfflineOpacity);
    m_bottomMenu = Menu::createWithArray(bottom);
    m_bottomMenu->alignItemsHorizontallyWithPadding(27);
    m_bottomMenu->setPosition(0.33f * w, 0.09f * h);
    addChild(m_bottomMenu, 25);

    m_startMenu =
        Menu::create(scaledButton("ui_startbutton0.png", this, sel(&SkyOptionLayer::preStartGame)));
    m_startMenu->setPosition(0.805f * w, 0.12f * h);
    addChild(m_startMenu, 25);
    // Home offers no direct start. toItem shows this button together with the item shop, and
    // showHome and challenge hide it.
    m_startMenu->setVisible(false);

    m_wujingMenu =
        Menu::create(scaledButton("wujingbtn.png", this, sel(&SkyOptionLayer::wujingCallBack)));
    m_wujingMenu->setPosition(625, 60);
    addChild(m_wujingMenu, 25);

    // The items are kept beside their menu so that onEnter can slide each one in separately and
    // setThreeBtn can stop them.
    m_selectItems = {
        dimmedButton("ui_actortips01.png", this, sel(&SkyOptionLayer::toSelectActor)),
        dimmedButton("ui_pettips.png", this, sel(&SkyOptionLayer::toSelectPet)),
        dimmedButton("ui_airshiptips.png", this, sel(&SkyOptionLayer::toSelectAirship)),
    };
    m_selectMenu = Menu::createWithArray({m_selectItems.begin(), m_selectItems.end()});
    m_selectMenu->alignItemsVerticallyWithPadding(10);
    // Starts beyond the left edge. onEnter slides the items to 0.31w inside the menu, which puts
    // them at -0.1w + 0.31w = 0.21w on the screen, the same x that setThreeBtn gives the menu in
    // layout 1.
    m_selectMenu->setPosition(-0.1f * w, 0.54f * h);
    addChild(m_selectMenu, 55);
}

void SkyOptionLayer::buildTopBar() {
    const float w = m_winSize.width, h = m_winSize.height;
    const float top = 0.95f * h;
    addSpriteWith("ui_powerback.png", Vec2(0.5f * w, top), 254);
    addSpriteWith("goldbg.png", Vec2(148, 455), 254)->setScale(1.4f);

    // Countdown, surplus and full mark share this one spot; RefshPowerStatus decides which of them
    // is visible.
    const Vec2 countdownAt(0.26f * w + 4, top);
    m_countdownLabel = LabelTTF::create("", LabelTTF::defaultFontName(), 19);
    m_countdownLabel->setPosition(countdownAt);
    addChild(m_countdownLabel, 255);
    m_surplusLabel = LabelTTF::create("0", LabelTTF::defaultFontName(), 20);
    m_surplusLabel->setColor(Color3B(200, 122, 122));
    m_surplusLabel->setPosition(countdownAt);
    addChild(m_surplusLabel, 255);
    m_surplusLabel->setVisible(false);
    m_fullMark = addSpriteWith("MAX.png", countdownAt, 255);
    m_fullMark->setVisible(false);

    m_addPowerMenu =
        Menu::create(dimmedButton("ui_addbutton.png", this, sel(&SkyOptionLayer::addPower)));
    m_addPowerMenu->setPosition(0.32f * w, top);
    addChild(m_addPowerMenu, 255);

    addSpriteWith("goldbg.png", Vec2(0.46f * w, top), 255)->setScale(0.8f);
    addSpriteWith("ui_coinsicon.png", Vec2(0.38f * w, top), 255);
    m_addCoinsMenu =
        Menu::create(dimmedButton("ui_addbutton.png", this, sel(&SkyOptionLayer::addCoins)));
    m_addCoinsMenu->setPosition(0.55f * w, top);
    addChild(m_addCoinsMenu, 255);
    m_coinsLabel =
        LabelAtlas::create(std::to_string(save().m_coinsNumber), "yellownumber.png", 11, 16, '0');
    // Anchored at its right edge, so a growing number extends to the left and does not run into
    // the plus button beside it.
    m_coinsLabel->setAnchorPoint(Vec2(1, 0.5f));
    m_coinsLabel->setPosition(0.52f * w, top);
    addChild(m_coinsLabel, 255);

    addSpriteWith("goldbg.png", Vec2(0.73f * w - 40, top), 255)->setScale(0.8f);
    addSpriteWith("ui_gemicon.png", Vec2(0.65f * w - 36, top), 255);
    m_addGemMenu =
        Menu::create(dimmedButton("ui_addbutton.png", this, sel(&SkyOptionLayer::addGem)));
    m_addGemMenu->setPosition(0.82f * w - 50, top);
    addChild(m_addGemMenu, 255);
    // Offline the gem count itself is set to 0, not just its display, and this must happen before
    // the label below is made from it.
    if (!online()) {
        dimMenu(m_addGemMenu);
        save().m_gemNumber = 0;
    }
    m_gemLabel =
        LabelAtlas::create(std::to_string(save().m_gemNumber), "bluenumber.png", 11, 16, '0');
    m_gemLabel->setAnchorPoint(Vec2(1, 0.5f));
    m_gemLabel->setPosition(0.79f * w - 50, top);
    addChild(m_gemLabel, 255);

    addSpriteWith("goldbg.png", Vec2(771, top), 255)->setScale(0.7f);
    addSpriteWith("huafeipoint.png", Vec2(706, top), 255);
    m_huafeiLabel =
        LabelAtlas::create(std::to_string(save().m_huaFeiDian), "bluenumber.png", 11, 16, '0');
    m_huafeiLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_huafeiLabel->setPosition(777, top);
    addChild(m_huafeiLabel, 255);
}

void SkyOptionLayer::buildCharacters() {
    const float w = m_winSize.width, h = m_winSize.height;
    char name[48];
    m_airship = addSpriteWith("actor_airship.png", Vec2(0.8f * w, 0.6f * h), 9);
    m_airship->setScale(0.7f);
    std::snprintf(name, sizeof name, "mainscene_actor%d.png", save().m_currentActor);
    m_actor = addSpriteWith(name, Vec2(0.58f * w, 0.58f * h), 12);
    // Pet numbers in the save start at 10 and picture numbers at 0, so pet 12 shows
    // mainscene_pet2.png. The character number is used as it is. SlectMenuEnable builds the same
    // names when the store closes.
    std::snprintf(name, sizeof name, "mainscene_pet%d.png", save().m_currentPet - 10);
    m_pet = addSpriteWith(name, Vec2(0.5f * w, 0.65f * h), 12);
    m_pet->setScale(0.5f);
}

void SkyOptionLayer::addPowerSlots() {
    for (int i = 0; i < kMaxShownPower; ++i)
        addSpriteWith("ui_powerblack.png", Vec2(slotX(i), 0.95f * m_winSize.height), 255);
}

Sprite* SkyOptionLayer::addSpriteWith(const char* frame, const Vec2& point, int z) {
    Sprite* sprite = picture(frame);
    sprite->setPosition(point);
    addChild(sprite, z);
    return sprite;
}

float SkyOptionLayer::slotX(int i) const {
    // Left-hand start plus one point width and a gap of 8 per slot. In a window 800 wide with
    // points 20 wide, slots 0, 1 and 2 lie at x = 32, 60 and 88. The same formula places dark
    // slots, lit points and the fill, so they line up.
    return 0.04f * m_winSize.width + float(i) * (m_pointSize.width + 8);
}

// ---- entering and leaving ----

void SkyOptionLayer::onEnter() {
    Layer::onEnter();
    Login& login = EntityMgr::instance()->LoginHwnd();
    // With the challenge flag still set, the hub opens on the arena view and not on home. The flag
    // is then cleared, so the next backPre leads home unless something sets it again.
    if (login.getG_Ischallenging()) {
        challenge(nullptr);
        login.setG_Ischallenging(false);
    }
    NotificationCenter::getInstance()->addObserver(this, sel(&SkyOptionLayer::refrshCoinsAndGem),
                                                   notify::kRefreshMoney);
    // Back from an arena match too: the hub's music replaces the run's, and the "+" buttons
    // are served before any overlay at the default menu priority.
    if (storedFlag(storedkeys::kIsPlayMusic))
        AudioEngine::getInstance()->playBackgroundMusic("zcdyy.mp3", true);
    for (Menu* plus : {m_addGemMenu, m_addCoinsMenu, m_addPowerMenu})
        plus->setHandlerPriority(kPlusMenuPriority, true);
    // In its arena row the selection menu stays where it is.
    if (m_selectMenu->getPositionX() > 0.5f * m_winSize.width - 100)
        return;
    const float x = 0.31f * m_winSize.width;
    // Offsets inside the menu from top to bottom, in the order of m_selectItems; the delays let
    // the buttons arrive one after another.
    const float ys[] = {90, 0, -90};
    const float delays[] = {0, 0.15f, 0.3f};
    for (size_t i = 0; i < m_selectItems.size(); ++i) {
        FiniteTimeAction* move = EaseBounceOut::create(MoveTo::create(1.0f, Vec2(x, ys[i])));
        if (delays[i] > 0)
            m_selectItems[i]->runAction(Sequence::create(DelayTime::create(delays[i]), move));
        else
            m_selectItems[i]->runAction(move);
    }
}

void SkyOptionLayer::onExit() {
    NotificationCenter::getInstance()->removeObserver(this, notify::kRefreshMoney);
    Layer::onExit();
}

bool SkyOptionLayer::touchBegan(Touch*) {
    return false;
}

void SkyOptionLayer::keyBackClicked() {
    // The top stage decides what the back key does. An empty stack does nothing, and neither does
    // a stage not named here, such as STAGE_ARENA_SEARCH, so a running search for an opponent
    // cannot be left with this key.
    EntityMgr* reg = EntityMgr::instance();
    IntStack* stack = reg->getIntStack();
    LayerStage top;
    if (!stack || !stack->getStackTop(top))
        return;
    if (top == STAGE_HUB) {
        if (closeUpgradeScreen())
            return;
        addQuestion("sureExitGame", sel(&SkyOptionLayer::sureExitGame), kExitQuestionTag);
    } else if (top == STAGE_ITEM_SHOP) {
        // Not while a purchase or the start is on its way: its reply is already charged.
        if (!getChildByTag(kWaitTag) && !m_startPending)
            backPre(nullptr);
    } else if (top == STAGE_ARENA) {
        backFromAthletics(nullptr);
    }
}

bool SkyOptionLayer::closeUpgradeScreen() {
    // Returns true whenever the screen was there, even if its own close keeps it open. The key
    // press then counts as used and the exit question does not appear on top of it.
    Node* upgrade = getChildByTag(kUpgradeTag);
    if (!upgrade)
        return false;
    // Its own close keeps a pending upgrade's panel open and tells the cards the new level.
    if (auto* panel = dynamic_cast<ActorLevelLayer*>(upgrade))
        panel->CloseThis(nullptr);
    else
        upgrade->removeFromParentAndCleanup(true);
    return true;
}

// ---- questions and messages ----

void SkyOptionLayer::clickSound() {
    // Played by way of the notification, which comes back to playBtnClickEffect; the check of the
    // sound setting therefore sits in one place.
    NotificationCenter::getInstance()->postNotification(notify::kClickButton);
}

void SkyOptionLayer::addQuestion(const char* key, SEL_CallFuncN sure, int tag) {
    if (PromptLayer* q = PromptLayer::createPromptLayerWith(PROMPT_CONFIRM_CANCEL, key, this, sure))
        addChild(q, 999, tag);
}

void SkyOptionLayer::showTips(const char* key) {
    // A message ends the wait it reports on, so the waiting layer goes first.
    removeTagged(this, kWaitTag);
    if (PromptLayer* m = PromptLayer::createPromptLayerWith(PROMPT_MESSAGE, key))
        addChild(m, 999);
}

void SkyOptionLayer::sureExitGame(Node*) {
    Director::getInstance()->end();
}

void SkyOptionLayer::showTipsNetconnectOnly() {
    addQuestion("netConnectOnly", sel(&SkyOptionLayer::sureGoOnline));
}

void SkyOptionLayer::sureGoOnline(Node*) {
    // The start-up flow's online branch, without its loading screen. One login at a time;
    // an earlier attempt that failed leaves before the new one comes, or its observations
    // would answer the next login a second time.
    if (auto* earlier = dynamic_cast<LoadingProcedure*>(getChildByTag(kGoOnlineTag))) {
        if (earlier->getRequestPending())
            return;
        earlier->removeFromParentAndCleanup(true);
    }
    auto* procedure = new LoadingProcedure();
    // The hub's child list holds the procedure after addChild, so removing it by its tag also lets
    // go of it. The tag is what lets a second call find the earlier attempt.
    procedure->autorelease();
    addChild(procedure, kGoOnlineZ, kGoOnlineTag);
    procedure->onlineBtnCallback(nullptr);
}

void SkyOptionLayer::sureAddCoins(Node*) {
    // The upgrade screen goes first, since the store about to open takes its place. sureAddGem
    // does the same.
    removeTagged(this, kUpgradeTag);
    addCoins(nullptr);
}

void SkyOptionLayer::sureAddGem(Node*) {
    removeTagged(this, kUpgradeTag);
    addGem(nullptr);
}

void SkyOptionLayer::showLackCoinsTips(Ref* object) {
    // A card or shop row posts a purchase result, the upgrade screen an upgrade result.
    const auto* result = dynamic_cast<PurchaseResult*>(object);
    // An object of another type, or null, counts as code 0 and ends in the general error message.
    // Just codes 47 and 96 lead on to a store.
    const int code = result ? result->m_ret : 0;
    if (code == kLackGold)
        addQuestion("tips0", sel(&SkyOptionLayer::sureAddCoins));
    else if (code == kLackGems)
        addQuestion("tips1", sel(&SkyOptionLayer::sureAddGem));
    else if (PromptLayer* m = PromptLayer::createPromptLayerWith(PROMPT_MESSAGE, "unkenowerror"))
        addChild(m, 999);
}

void SkyOptionLayer::rechargeQueryCallBack(Ref* object) {
    const auto* reply = dynamic_cast<Recharge_queryInfo*>(object);
    // A reply counts as a recharge when the gem count has risen above the one noted beforehand.
    // With 100 noted, a reply of 100 changes nothing and shows no message, while 160 updates the
    // save and the label and reports success.
    if (!reply || !reply->m_ok || reply->m_ret != kRechargeOk ||
        reply->m_diamond <= EntityMgr::instance()->getDiamondBeforeChongzhi())
        return;
    save().m_gemNumber = reply->m_diamond;
    setNumber(m_gemLabel, reply->m_diamond);
    if (PromptLayer* m = PromptLayer::createPromptLayerWith(PROMPT_MESSAGE, "rechargeSucc"))
        addChild(m, 999);
}

void SkyOptionLayer::playBtnClickEffect(Ref*) {
    if (storedFlag(storedkeys::kIsPlayEffects))
        AudioEngine::getInstance()->playEffect("music/click_button.mp3");
}

// ---- the buttons that open other screens ----

void SkyOptionLayer::openBuyLayer(int kind, bool replaceOpen) {
    // The plus buttons keep working while a store is open, so they replace it instead of stacking
    // a second one. The selection and store buttons pass false: their menus are disabled for as
    // long as a store is open.
    if (replaceOpen)
        removeTagged(this, kStoreTag);
    BuyLayer* store = BuyLayer::BuyLayerWith(kind);
    if (!store)
        return;
    addChild(store, kStoreZ, kStoreTag);
    // Visible but dead until the store closes (SlectMenuEnable).
    for (Menu* menu : {m_selectMenu, m_bottomMenu, m_startMenu})
        menu->setEnabled(false);
}

void SkyOptionLayer::toSelectActor(Ref*) {
    clickSound();
    openBuyLayer(3, false);
}

void SkyOptionLayer::toSelectPet(Ref*) {
    clickSound();
    openBuyLayer(2, false);
}

void SkyOptionLayer::toSelectAirship(Ref*) {
    clickSound();
    openBuyLayer(1, false);
}

void SkyOptionLayer::addPower(Ref*) {
    clickSound();
    openBuyLayer(4, true);
}

void SkyOptionLayer::addCoins(Ref*) {
    clickSound();
    openBuyLayer(5, true);
}

void SkyOptionLayer::addGem(Ref*) {
    clickSound();
    // Gems need the server, so the check sits here and also covers calls from the notification and
    // from sureAddGem.
    if (!online()) {
        showTipsNetconnectOnly();
        return;
    }
    openBuyLayer(6, true);
}

void SkyOptionLayer::toStore(Ref*) {
    clickSound();
    if (!online()) {
        showTipsNetconnectOnly();
        return;
    }
    openBuyLayer(6, false);
    if (m_athleticsLayer)
        m_athleticsLayer->setVisible(false);
}

void SkyOptionLayer::toEmail(Ref*) {
    clickSound();
    if (!online()) {
        showTipsNetconnectOnly();
        return;
    }
    if (EmailLayer* box = EmailLayer::create())
        addChild(box, kMailZ);
}

void SkyOptionLayer::dailyMission(Ref*) {
    clickSound();
    if (!online()) {
        showTipsNetconnectOnly();
        return;
    }
    if (Task* panel = Task::create())
        addChild(panel, kTaskZ);
}

void SkyOptionLayer::gainhuafei(Ref*) {
    clickSound();
    if (!online()) {
        showTipsNetconnectOnly();
        return;
    }
    if (Duihuafei* panel = Duihuafei::create())
        addChild(panel, kPhoneCreditZ);
}

void SkyOptionLayer::settingCallback(Ref*) {
    clickSound();
    if (Setting* panel = Setting::create())
        addChild(panel, kSettingZ);
}

void SkyOptionLayer::feedBackCallBack(Ref*) {
    clickSound();
    getAndriodFeedBack();
}

void SkyOptionLayer::SlectMenuEnable(Ref*) {
    // Runs when the store closes. The choice may have changed there, so character and pet get
    // their pictures anew from the save before the menus that openBuyLayer disabled are enabled
    // again. Both menu lists must stay the same, or a menu would remain dead.
    char name[48];
    m_airship->setDisplayFrame(framesprite::frameOrFallback("actor_airship.png"));
    std::snprintf(name, sizeof name, "mainscene_actor%d.png", save().m_currentActor);
    m_actor->setDisplayFrame(framesprite::frameOrFallback(name));
    std::snprintf(name, sizeof name, "mainscene_pet%d.png", save().m_currentPet - 10);
    m_pet->setDisplayFrame(framesprite::frameOrFallback(name));
    for (Menu* menu : {m_selectMenu, m_bottomMenu, m_startMenu})
        menu->setEnabled(true);
}

void SkyOptionLayer::refashEmailCountNumber() {
    // The count comes from the login's mail list; call this again whenever that list changes.
    // showMailCounter by itself just updates the visibility and leaves the number as it was.
    const size_t mails = EntityMgr::instance()->LoginHwnd().m_mailList.size();
    m_mailLabel->setString(std::to_string(mails));
    showMailCounter();
}

void SkyOptionLayer::showMailCounter() {
    const bool any = !EntityMgr::instance()->LoginHwnd().m_mailList.empty();
    m_mailBack->setVisible(any);
    m_mailLabel->setVisible(any);
}

// ---- modes ----

void SkyOptionLayer::wujingCallBack(Ref*) {
    clickSound();
    toItem(nullptr);
    EntityMgr* reg = EntityMgr::instance();
    // The tutorial counter moves on as soon as its hint is shown, so a second press does not show
    // the hint again. toItem does the same for step 19.
    if (reg->getisFirstLogin() == 2) {
        FreshmanGuide::showOn(this, Vec2(345, 250), 1, 20);
        reg->setisFirstLogin(3);
    }
}

void SkyOptionLayer::toItem(Ref*) {
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getisFirstLogin() == 19) {
        reg->setisFirstLogin(20);
        FreshmanGuide::showOn(this, Vec2(690, 60), 1, 50);
    }
    m_mailBack->setVisible(false);
    m_mailLabel->setVisible(false);
    // Pushed on top of whatever is open, so the shop can be entered from home or from the arena;
    // backPre pops it and returns to the view below.
    if (IntStack* stack = reg->getIntStack())
        stack->push(STAGE_ITEM_SHOP);
    m_bottomMenu->setVisible(false);
    m_selectMenu->setVisible(false);
    m_bottomBar->setVisible(false);
    if (m_itemShop)
        m_itemShop->setVisible(true);
    if (online() && m_athleticsLayer)
        m_athleticsLayer->setVisible(false);
    m_startMenu->setVisible(true);
    m_arenaMenu->setVisible(false);
    m_wujingMenu->setVisible(false);
    m_feedbackMenu->setVisible(false);
    showLuckyCoin(true);
}

void SkyOptionLayer::challenge(Ref*) {
    clickSound();
    if (!online()) {
        showTipsNetconnectOnly();
        return;
    }
    m_feedbackMenu->setVisible(false);
    if (EntityMgr::instance()->m_modifyUserProfileCount < 1) {
        // A name comes before the arena; the panel gives the feedback button back if it
        // closes without one.
        if (SetName* panel = SetName::create())
            addChild(panel, kSetNameZ);
        return;
    }
    m_mailBack->setVisible(false);
    m_mailLabel->setVisible(false);
    m_bottomMenu->setVisible(false);
    m_bottomBar->setVisible(false);
    if (m_itemShop)
        m_itemShop->setVisible(false);
    if (m_athleticsLayer)
        m_athleticsLayer->setVisible(true);
    // The selection buttons stay usable in the arena, but as a small row at the bottom.
    setThreeBtn(2);
    m_wujingMenu->setVisible(false);
    m_arenaMenu->setVisible(false);
    m_startMenu->setVisible(false);
    // Back from the arena's item shop the arena's stage is already on top.
    IntStack* stack = EntityMgr::instance()->getIntStack();
    // Is read just when getStackTop succeeds, as it has no value before that. Coming from home the
    // stack is hub and gets the arena's stage; coming back from the shop it is already hub, arena,
    // and a second push would cost the player an extra back step.
    LayerStage top;
    if (stack && !(stack->getStackTop(top) && top == STAGE_ARENA))
        stack->push(STAGE_ARENA);
}

void SkyOptionLayer::backPre(Ref*) {
    // The run of a pending start begins when the server answers: the hub stays where it is.
    if (m_startPending)
        return;
    EntityMgr* reg = EntityMgr::instance();
    // The stage of the view being left goes first, because challenge below looks at the new top.
    // With hub, arena, shop on the stack the shop is popped, and the challenge flag then brings
    // back the arena without another push.
    if (IntStack* stack = reg->getIntStack())
        stack->pop();
    m_mailBack->setVisible(true);
    m_mailLabel->setVisible(true);
    showMailCounter();
    Login& login = reg->LoginHwnd();
    if (login.getG_Ischallenging()) {
        challenge(nullptr);
        // toItem hid this menu and challenge does not show it again, so it is done here.
        m_selectMenu->setVisible(true);
    } else {
        showHome();
        if (online() && m_athleticsLayer)
            m_athleticsLayer->setVisible(false);
        login.setG_Ischallenging(false);
    }
    showLuckyCoin(false);
}

void SkyOptionLayer::backFromAthletics(Ref*) {
    // Cleared before backPre, which would otherwise take the set flag as a return to the arena and
    // open it again.
    EntityMgr::instance()->LoginHwnd().setG_Ischallenging(false);
    backPre(nullptr);
}

void SkyOptionLayer::showHome() {
    setThreeBtn(1);
    m_selectMenu->setVisible(true);
    m_bottomMenu->setVisible(true);
    m_bottomBar->setVisible(true);
    m_feedbackMenu->setVisible(true);
    m_wujingMenu->setVisible(true);
    m_arenaMenu->setVisible(true);
    m_startMenu->setVisible(false);
    if (m_itemShop)
        m_itemShop->setVisible(false);
    if (m_athleticsLayer)
        m_athleticsLayer->setVisible(false);
    showMailCounter();
}

void SkyOptionLayer::setThreeBtn(int layout) {
    const float w = m_winSize.width, h = m_winSize.height;
    // A slide-in still under way would carry the items off their new places.
    for (MenuItemSprite* item : m_selectItems)
        item->stopAllActions();
    if (layout == 1) {
        // Aligning sets the items' places inside the menu afresh, so whatever offset the slide-in
        // left them with is gone. Layout 1 is the column at home, layout 2 the arena row; other
        // values just stop the slide.
        m_selectMenu->setPosition(0.21f * w, 0.54f * h);
        m_selectMenu->alignItemsVerticallyWithPadding(10);
        m_selectMenu->setScale(1.0f);
    } else if (layout == 2) {
        m_selectMenu->setPosition(0.5f * w - 45, -20);
        // onEnter recognises this layout by its x, so moving the row to the left of half the width
        // less 100 would start the slide-in again.
        m_selectMenu->alignItemsHorizontallyWithPadding(10);
        m_selectMenu->setScale(0.37f, 0.49f);
    }
}

void SkyOptionLayer::showLuckyCoin(bool visible) {
    // The coin is hidden and not removed, so a coin already bought is there on the next visit to
    // the shop. Before the first purchase neither node exists.
    Node* coin = getChildByTag(kLuckyCoinTag);
    Node* label = getChildByTag(kLuckyLabelTag);
    if (coin)
        coin->setVisible(visible);
    if (label)
        label->setVisible(visible);
}

// ---- the start of a run ----

void SkyOptionLayer::preStartGame(Ref*) {
    const float w = m_winSize.width, h = m_winSize.height;
    if (ParticleSystem* burst = ParticleSystem::create("ParticleSystem/anniu.plist")) {
        // The burst removes itself when it ends, so repeated presses do not pile up nodes.
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(0.78f * w, 0.12f * h);
        addChild(burst, 26);
    }
    // Checked against the local count before anything is sent, online as well as offline. Nothing
    // is deducted here.
    if (save().m_powerNumber < kRunStamina) {
        if (PromptLayer* m = PromptLayer::createPromptLayerWith(PROMPT_MESSAGE, "tiliLack"))
            addChild(m, 999);
        return;
    }
    if (online()) {
        if (m_startPending)
            return;  // one start request at a time
        EntityMgr* reg = EntityMgr::instance();
        Login& login = reg->LoginHwnd();
        const std::string token = reg->getUserInfo().m_utoken;
        // The server numbers the choices from 1.
        const int role = save().m_currentActor + 1;
        // Pets are stored from 10 and airships from 20, so pet 10 becomes 1 and airship 22 becomes
        // 3, just as character 0 becomes 1 above.
        const int pet = save().m_currentPet - 9;
        const int airship = save().m_currentAirship - 19;
        // The two requests are answered by different paths: an arena start by
        // jjcStartGameFromService, which needs the search view made here, and a normal one by
        // receiveServiceStartGameMsg, which clears m_startPending.
        if (login.getG_Ischallenging()) {
            login.sendbeginjjcRequest(token, role, pet, airship);
            createSearchView();
        } else {
            login.sendStartGameRequest(token, role, pet, airship);
            m_startPending = true;
        }
        if (LoadingLayer* wait = LoadingLayer::createWith(""))
            addChild(wait, 99, kWaitTag);
        unschedule(sel(&SkyOptionLayer::addCoinsPowerGemLight));
        return;
    }
    playStartAnimation();
}

void SkyOptionLayer::playStartAnimation() {
    // No look at a rival is needed here, so the run follows as soon as the point has landed.
    handOver(0);
}

void SkyOptionLayer::handOver(float wait) {
    // A second press while the point is flying would start the run twice.
    if (m_startAnimating)
        return;
    m_startAnimating = true;
    // Called once the flight and the extra wait are over: 0.3 seconds for a normal start, 0.3 +
    // 1.1 = 1.4 seconds after an opponent was found.
    FiniteTimeAction* start = CallFunc::create(this, sel(&SkyOptionLayer::startGame));
    if (!m_lastPower) {
        // No stamina row was drawn (its query failed): the run starts all the same.
        runAction(Sequence::create(DelayTime::create(kPointFlight + wait), start));
        return;
    }
    // The flying point is no longer part of the row: a stamina reply redrawing the row in
    // these seconds must not take it away, or the run would never start.
    m_powerPoints.erase(std::remove(m_powerPoints.begin(), m_powerPoints.end(), m_lastPower),
                        m_powerPoints.end());
    // The point flies to where preStartGame sets off its burst, by the start button.
    const Vec2 to(0.78f * m_winSize.width, 0.12f * m_winSize.height);
    // The start hangs on the point's own action sequence, so removing that sprite before the
    // sequence ends would also cancel the start.
    if (wait > 0)
        m_lastPower->runAction(
            Sequence::create(MoveTo::create(kPointFlight, to), DelayTime::create(wait), start));
    else
        m_lastPower->runAction(Sequence::create(MoveTo::create(kPointFlight, to), start));
}

void SkyOptionLayer::startGame() {
    // Down to the hub's own stage, which the hub takes with it: the item shop's, the arena's
    // and the search's stages all end with the hub.
    if (IntStack* stack = EntityMgr::instance()->getIntStack()) {
        LayerStage top;
        // Asks for the top again after each pop and also stops on an empty stack. With hub, arena,
        // shop, search, three stages go and the hub's is left for the destructor.
        while (stack->getStackTop(top) && top != STAGE_HUB)
            stack->pop();
    }
    removeTagged(this, kWaitTag);
    if (Scene* next = LoadingResources::scene(LoadingResources::kToRun))
        Director::getInstance()->replaceScene(next);
}

void SkyOptionLayer::receiveServiceStartGameMsg(bool, int ret, int, int) {
    // Cleared for every reply, accepted or not. Otherwise a refused start would block both backPre
    // and the next online start.
    m_startPending = false;
    if (ret == kStartAccepted) {
        playStartAnimation();
        return;
    }
    if (PromptLayer* m = PromptLayer::createPromptLayerWith(PROMPT_MESSAGE, "startGameFail"))
        addChild(m, 999);
    // A start that failed on the way (a reply later than the time-out) may still have cost a
    // stamina point on the server: ask, so that the row shows what is true.
    sendStaminaQuery();
}

void SkyOptionLayer::jjcStartGameFromService(Ref* object) {
    const auto* result = dynamic_cast<jjcStartGameInfo*>(object);
    // Without a search view there is nothing to continue, so a reply that comes after the search
    // has ended is dropped.
    if (!result || !m_searchView)
        return;
    removeTagged(this, kWaitTag);
    if (result->m_ok && result->m_ret == kOpponentFound) {
        doAfterGetData();
        handOver(kLookAtRival);
        return;
    }
    // Takes off the search's stage that createSearchView pushed, so the view below is on top again
    // and the back key works as before.
    if (IntStack* stack = EntityMgr::instance()->getIntStack())
        stack->pop();
    removeTagged(this, SearchPanel::kTag);
    // Must be cleared with the panel's removal: the pointer would be left dangling, and
    // createSearchView would refuse to open the next search.
    m_searchView = nullptr;
    if (PromptLayer* m = PromptLayer::createPromptLayerWith(PROMPT_MESSAGE, "startGameFail"))
        addChild(m, 999);
}

void SkyOptionLayer::createSearchView() {
    if (m_searchView)
        return;
    m_searchView = SearchPanel::create();
    // The stage is pushed just when the panel exists. jjcStartGameFromService pops it under the
    // same condition, which keeps the two in step.
    if (!m_searchView)
        return;
    m_searchView->setPosition(427, 240);
    addChild(m_searchView, SearchPanel::kZ, SearchPanel::kTag);
    if (IntStack* stack = EntityMgr::instance()->getIntStack())
        stack->push(STAGE_ARENA_SEARCH);
}

void SkyOptionLayer::doAfterGetData() {
    if (!m_searchView)
        return;
    // The opponent and the entry type are read from the login and not from the reply object, so
    // the login must hold them by the time this is called.
    Login& login = EntityMgr::instance()->LoginHwnd();
    m_searchView->showOpponent(login.getPK_player(), arena::rewardText(login.getEntryTypeID()));
}

// ---- stamina ----

void SkyOptionLayer::receiveGetTiliMsg(bool ok, int ret, int tili, int remain) {
    // A failed reply leaves count and countdown as they were. On success both are stored before
    // the redraw, which reads the two together.
    if (!ok || ret != kStaminaReplyOk)
        return;
    m_powerTime = remain;
    save().m_powerNumber = tili;
    RefshPowerStatus();
}

void SkyOptionLayer::refrshPowerNumber(Ref*) {
    RefshPowerStatus();
}

std::string SkyOptionLayer::countdownText(int t) {
    char text[16];
    // Each digit is worked out alone, giving mm:ss. For t = 754: 754 / 600 = 1, 12 % 10 = 2, 34 /
    // 10 = 3 and 754 % 10 = 4, so "12:34". A negative t would put minus signs into the text; both
    // callers keep it within 0 and kSecondsPerPoint.
    std::snprintf(text, sizeof text, "%d%d:%d%d", t / 600, (t / 60) % 10, (t % 60) / 10, t % 10);
    return text;
}

void SkyOptionLayer::setFillFraction(int t) {
    // The share of the waiting time already passed: the full time left gives 0, a quarter of it
    // left gives 0.75. The clamp keeps a time outside the range from cutting beyond the picture.
    const float fraction = std::clamp(float(kSecondsPerPoint - t) / kSecondsPerPoint, 0.0f, 1.0f);
    m_powerFill->setTextureRect(Rect(m_fillRect.origin.x, m_fillRect.origin.y,
                                     m_fillRect.size.width, m_fillRect.size.height * fraction));
}

void SkyOptionLayer::RefshPowerStatus() {
    const int s = save().m_powerNumber;
    const int t = m_powerTime;
    const float y = 0.95f * m_winSize.height;
    m_surplusLabel->setVisible(false);
    m_fullMark->setVisible(false);
    // The whole row is rebuilt on each call, so it can be called at any time and as often as
    // needed. A point already flying was taken off this list by handOver and is not removed here.
    for (Sprite* point : m_powerPoints)
        point->removeFromParentAndCleanup(true);
    m_powerPoints.clear();
    for (int i = 0; i < kMaxShownPower; ++i)
        m_powerPoints.push_back(addSpriteWith("ui_powerblack.png", Vec2(slotX(i), y), 255));
    // Reset before the loop, since the sprite it pointed to may just have been removed. Afterwards
    // it is the rightmost lit point, the one handOver sends flying, or null if there is no
    // stamina.
    m_lastPower = nullptr;
    m_litPoints = 0;
    for (int i = 0; i < s && i < kMaxShownPower; ++i) {
        Sprite* lit = addSpriteWith("ui_powerred.png", Vec2(slotX(i), y), 255);
        m_powerPoints.push_back(lit);
        m_lastPower = lit;
        ++m_litPoints;
    }
    // Slot s is the first empty one, and the point now being regained fills up there. With s = 3,
    // slots 0 to 2 are lit and the fill lies on slot 3. Its upper edge is fixed to the top of the
    // slot, so it grows downwards.
    if (s >= 0 && s < kMaxShownPower) {
        Sprite* empty = addSpriteWith("ui_powerblack.png", Vec2(slotX(s), y), 255);
        m_powerPoints.push_back(empty);
        if (t != 0) {
            m_powerFill->setAnchorPoint(Vec2(0.5f, 1));
            m_powerFill->setPosition(slotX(s), y + m_pointSize.height / 2);
            setFillFraction(t);
        }
    }
    if (s == kMaxShownPower)
        m_fullMark->setVisible(true);
    if (s > kMaxShownPower) {
        // Just the points beyond the row are written out: two more than kMaxShownPower shows "+2".
        char text[16];
        std::snprintf(text, sizeof text, "+%d", s - kMaxShownPower);
        m_surplusLabel->setString(text);
        m_surplusLabel->setVisible(true);
    }
    if (s > 4) {
        m_countdownLabel->setVisible(false);
    } else {
        m_countdownLabel->setVisible(true);
        // The clamp keeps a time outside the range, such as one not yet set, out of countdownText.
        m_countdownLabel->setString(countdownText(std::clamp(t, 0, kSecondsPerPoint)));
    }
}

void SkyOptionLayer::reduceTimeToAddPower(float) {
    // Counts on even when nothing is shown. A time above kSecondsPerPoint becomes visible here
    // once it has run down into the range, and one below 0 stays idle until a reply sets it anew.
    --m_powerTime;
    const int t = m_powerTime;
    if (t < 0 || t > kSecondsPerPoint)
        return;
    // Reached once per countdown, as the next tick is at -1 and returns above. The new point is
    // not added here: the server's reply brings both the new count and the next countdown.
    if (t == 0) {
        // Also offline: only a successful reply changes anything.
        sendStaminaQuery();
    }
    m_countdownLabel->setString(countdownText(t));
    if (t != 0)
        setFillFraction(t);
}

// ---- currencies, lucky coins, sparkles ----

void SkyOptionLayer::refrshCoinsAndGem(Ref*) {
    setNumber(m_coinsLabel, save().m_coinsNumber);
    setNumber(m_gemLabel, save().m_gemNumber);
    setNumber(m_huafeiLabel, save().m_huaFeiDian);
}

int SkyOptionLayer::luckyKindOf(int r) {
    // The first row that reaches r wins: r = 100 passes 4, 14 and 64 and stops at 114, which is
    // kind 9. The return after the loop covers an r beyond the last bound.
    for (const LuckyRow& row : kLuckyRows)
        if (r <= row.upTo)
            return row.kind;
    return kLuckyRows.back().kind;
}

const char* SkyOptionLayer::getLuckyCoinsExp() {
    // Each call makes a new draw and overwrites m_luckyType, so call it once per coin and read the
    // type afterwards.
    m_luckyType = luckyKindOf(int(lrand48() % 1000));
    char key[16];
    std::snprintf(key, sizeof key, "lucky%d", m_luckyType);
    return ConfigMgr::instance()->text(key);
}

void SkyOptionLayer::buyLuckyCoins(Ref*) {
    const float w = m_winSize.width, h = m_winSize.height;
    // One coin at a time: a further purchase removes the old picture and text before the new draw.
    // The flag is kept because the replacement's text also gets another colour.
    const bool replaced = getChildByTag(kLuckyCoinTag) != nullptr;
    if (replaced) {
        removeChildByTag(kLuckyCoinTag, true);
        removeChildByTag(kLuckyLabelTag, true);
    }
    Sprite* coin = addSpriteWith("mainscene_luckcoins0.png", Vec2(0.76f * w, 0.26f * h), 25);
    coin->setTag(kLuckyCoinTag);
    coin->runAction(Animate::create(AnimationManager::instance()->createAnimationByNameAndCount(
        "mainscene_luckcoins", 5, 0.2f)));
    LabelTTF* label = LabelTTF::create(getLuckyCoinsExp(), LabelTTF::defaultFontName(), 16);
    label->setPosition(0.795f * w, 0.26f * h);
    if (replaced)
        label->setColor(Color3B(43, 40, 83));
    addChild(label, 25, kLuckyLabelTag);
    // Has to follow the label, since making the label's text is what draws m_luckyType. Earlier it
    // would pass on the previous coin's kind.
    EntityMgr::instance()->setLuckyType(m_luckyType);
}

void SkyOptionLayer::addCoinsPowerGemLight(float) {
    const float w = m_winSize.width, h = m_winSize.height;
    // 5 stands for the coin icon, 6 for the gem icon and 0 to 4 for a stamina point. With 3
    // stamina, draws 0 to 2 light a point, while 3 and 4 show nothing this time.
    const int k = int(lrand48() % 7);
    const Sparkle* sparkle = nullptr;
    Vec2 at;
    if (k == 5) {
        sparkle = &kCoinSparkle;
        at = Vec2(0.38f * w, 0.95f * h);
    } else if (k == 6) {
        sparkle = &kGemSparkle;
        at = Vec2(0.65f * w - 36, 0.95f * h);
    } else if (k < save().m_powerNumber) {
        sparkle = &kPowerSparkle;
        at = Vec2(0.05f * w + float(k) * (m_pointSize.width + 8), 0.95f * h);
    }
    if (!sparkle)
        return;
    Sprite* s = addSpriteWith(sparkle->frame, at, 256);
    Animation* animation = AnimationManager::instance()->createAnimationByNameAndCount(
        sparkle->prefix, sparkle->frames, kSparkleDelay);
    // The sprite is handed to actionDown when the animation ends and removed there; without this
    // step one sprite would be left behind for each sparkle.
    s->runAction(Sequence::create(Animate::create(animation),
                                  CallFuncN::create(this, sel(&SkyOptionLayer::actionDown))));
}

void SkyOptionLayer::actionDown(Node* sender) {
    if (sender)
        sender->removeFromParentAndCleanup(true);
}
