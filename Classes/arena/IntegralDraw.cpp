/*
 * Runs the arena's score shop: three weekly exchange offers and a lottery machine, both paid in
 * arena score. Each press puts up a wait, sends a request and records in m_pending which reply is
 * expected; the reply passes through takeReply(), and a success ends in announcePrize(). The prize
 * notice credits the save, after which the owned marks are refreshed. The wait doubles as the busy
 * state that blocks further presses and leaving. The columns are numbered 1 to 3 and reached
 * through column(), which ties together a column's slot, button, price and mark.
 */
#include "arena/IntegralDraw.h"

#include <cstdio>

#include "arena/AthleticsLayer.h"
#include "arena/ChallengeEntrance.h"
#include "arena/GetItemCongratulations.h"
#include "core/AnimationManager.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/PanelKit.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"
#include "server/ReplyRecords.h"

using namespace kite;

namespace {

// The weekly offer positions accepted by offerSlotAt(), both ends included.
constexpr int kFirstPosition = 1;
constexpr int kLastPosition = 10;
constexpr int kTypeActor = 1;
constexpr int kTypePet = 2;
constexpr int kTypeFirstItem = 4;
constexpr int kTypeLastItem = 8;
constexpr int kFirstPetSlot = 10;
constexpr int kFirstItemSlot = 30;
// These arrays count from 0 while the columns count from 1, so column k reads entry k - 1.
constexpr float kOwnedMarkX[3] = {136, 320, 507};
constexpr float kPriceX[3] = {106, 290, 474};
constexpr float kCaptionX[3] = {180, 360, 540};
constexpr float kButtonsY = 140;
const Color3B kScoreColour(140, 91, 64);
// The draw button stands above the score's box of the background, so the score is not
// drawn across the button.
constexpr float kDrawButtonY = 68;
constexpr float kScoreY = 28;

struct Observation {
    const char* name;
    SEL_CallFuncO handler;
};
// One list serves both adding and removing the observers, so a notification added here is also
// taken off again.
const Observation kObservations[] = {
    {notify::kChoujiangDone, sel(&IntegralDraw::choujiangDone)},
    {notify::kDuihuanDone, sel(&IntegralDraw::duihuanDone)},
};

const char* text(const std::string& key) {
    return ConfigMgr::instance()->text(key.c_str());
}

// The pattern must hold a single integer place. The result is cut at 63 characters and never runs
// past the buffer.
std::string format(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// Names get one free line, while descriptions are smaller and confined to a box.
constexpr float kNameSize = 20;
constexpr float kDescriptionSize = 15;
/// A description wraps inside its panel instead of running into the next one.
const Size kDescriptionBox(160, 38);

void addName(Node* parent, const std::string& s, const Vec2& at) {
    LabelTTF* label = LabelTTF::create(s, LabelTTF::defaultFontName(), kNameSize);
    label->setPosition(at);
    parent->addChild(label, 99);
}

// The centred text keeps a short description in the middle of its box.
void addDescription(Node* parent, const std::string& s, const Vec2& at) {
    LabelTTF* label =
        LabelTTF::create(s, LabelTTF::defaultFontName(), kDescriptionSize, kDescriptionBox,
                         TextHAlignment::Center, TextVAlignment::Center);
    label->setPosition(at);
    parent->addChild(label, 99);
}

// The bounds check for slots that come from the server or from a column. Callers must test for
// null before reading the type.
const ItemInfo* itemAt(int slot) {
    if (slot < 0 || slot >= CGameParameter::kItemCount)
        return nullptr;
    return &EntityMgr::instance()->m_gameParameter.m_itemInfo[slot];
}

}  // namespace

IntegralDraw* IntegralDraw::create() {
    return createWithInit<IntegralDraw>();
}

// Fixes the week's three slots before init() builds anything from them. The save holds positions
// in the server's offer list, not slots, so each one is translated first.
IntegralDraw::IntegralDraw() {
    const EntityMgr* reg = EntityMgr::instance();
    for (int k = 1; k <= 3; ++k)
        column(k).slot = offerSlotAt(reg->m_everyWeekScoreItem[k - 1]);
    // Remembered so that the destructor pops only a stage that was really pushed.
    if (IntStack* stack = EntityMgr::instance()->getIntStack())
        m_stagePushed = stack->push(STAGE_SCORE_LOTTERY);
}

// The stage is given up here and not in back(), so this screen keeps the back key until it is
// destroyed.
IntegralDraw::~IntegralDraw() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    for (const Observation& o : kObservations)
        nc->removeObserver(this, o.name);
    if (m_stagePushed)
        panelkit::popStage();
}

// The result refers to the members themselves, which is why callers can assign a slot, a button or
// a mark through it. Any number other than 1 or 2 yields the third column, so numbers from outside
// must be checked first.
IntegralDraw::Column IntegralDraw::column(int k) {
    if (k == 1)
        return {m_offerSlot1, m_exchangeItem1, m_priceLabel1, m_ownedMark[0]};
    if (k == 2)
        return {m_offerSlot2, m_exchangeItem2, m_priceLabel2, m_ownedMark[1]};
    return {m_offerSlot3, m_exchangeItem3, m_priceLabel3, m_ownedMark[2]};
}

// Finds the slot offered at a position. The first offer with that position decides: if its item
// cannot be shown, the answer is kNoOffer and the search goes no further.
int IntegralDraw::offerSlotAt(int position) {
    if (position < kFirstPosition || position > kLastPosition)
        return kNoOffer;
    for (const DuihuanInfo& offer : EntityMgr::instance()->LoginHwnd().m_exchangeItems) {
        if (offer.m_position != position)
            continue;
        // Only actors, pets and pre-run items have a name, a picture and a credit here.
        const ItemInfo* item = itemAt(offer.m_itemSlot);
        if (!item)
            return kNoOffer;
        // An airship, type 3, is turned away here although the prize notice could credit it,
        // because addItemName() has no branch for it.
        const bool shown = item->type == kTypeActor || item->type == kTypePet ||
                           (item->type >= kTypeFirstItem && item->type <= kTypeLastItem);
        return shown ? offer.m_itemSlot : kNoOffer;
    }
    return kNoOffer;
}

bool IntegralDraw::init() {
    if (!Layer::init())
        return false;
    setKeypadEnabled(true);
    NotificationCenter* nc = NotificationCenter::getInstance();
    // Done before the buttons exist, so no request can go out before its reply has a listener.
    for (const Observation& o : kObservations)
        nc->addObserver(this, o.handler, o.name);

    const Size win = Director::getInstance()->getWinSize();
    addSpriteWith("choujiangback.png", Vec2(win.width / 2, win.height / 2), 0);
    addSpriteWith("jifenduihuanbg.png", Vec2(325, 400), 0);
    addSpriteWith("jiangliduihuan.png", Vec2(325, 390), 0);
    for (float x : {135.0f, 320.0f, 505.0f})
        addSpriteWith("duihuanbg.png", Vec2(x, 252), 0);

    // The machine and the capsule are kept because a draw animates them one after the other.
    m_machine = addSpriteWith("niudanji0.png", Vec2(720, 330), 0);
    addSpriteWith("niudanjidown.png", Vec2(720, 161), 0);
    m_capsule = addSpriteWith("niudandong0.png", Vec2(680.1f, 167.5f), 0);

    addSpriteWith("xiaohao.png", Vec2(660, 105), 0);
    addSpriteWith("jf.png", Vec2(765, 105), 0);
    // The cost shown is fixed: the server charges it and its reply carries the new score.
    m_costLabel = LabelAtlas::create(std::to_string(kLotteryCost), "jfxiaohao.png", 19, 21, '0');
    if (m_costLabel) {
        m_costLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_costLabel->setPosition(713, 105);
        addChild(m_costLabel);
    }

    MenuItemSprite* draw = MenuItemSprite::create(
        framesprite::spriteOrFallback("choujiangbtn.png"),
        framesprite::spriteOrFallback("choujiangbtn1.png"), this, sel(&IntegralDraw::choujiang));
    draw->setPosition(720, kDrawButtonY);
    MenuItemSprite* close =
        framesprite::shrinkingButton("backbtn.png", this, sel(&IntegralDraw::back));
    close->setPosition(60, 397);
    m_mainMenu = Menu::create(draw, close);
    m_mainMenu->setPosition(0, 0);
    addChild(m_mainMenu, 1);

    // Builds the buttons, prices and owned marks; the names and pictures follow at the end of
    // init().
    buildExchangeColumns();
    addSpriteWith("choujiang.png", Vec2(720, kDrawButtonY + 16), 2);
    addSpriteWith("choujiangRullBg.png", Vec2(320, 63), 0);

    LabelTTF* caption = LabelTTF::create(text("myScore"), LabelTTF::defaultFontName(), 17);
    caption->setColor(kScoreColour);
    // Ending where the number begins, whatever the caption's length.
    caption->setAnchorPoint(Vec2(1, 0.5f));
    caption->setPosition(711, kScoreY);
    addChild(caption, 1);
    // The zero is a placeholder; showScore() below puts in the score from the login data.
    m_scoreLabel = LabelTTF::create("0", LabelTTF::defaultFontName(), 17);
    m_scoreLabel->setColor(kScoreColour);
    m_scoreLabel->setAnchorPoint(Vec2(0, 0.5f));
    m_scoreLabel->setPosition(717, kScoreY);
    addChild(m_scoreLabel, 1);
    showScore(EntityMgr::instance()->LoginHwnd().m_myInfo.m_score);

    // A column without an offer keeps its empty panel.
    for (int k = 1; k <= 3; ++k)
        if (column(k).slot != kNoOffer)
            addItemName(column(k).slot, k);
    return true;
}

void IntegralDraw::buildExchangeColumns() {
    const SEL_MenuHandler handlers[3] = {sel(&IntegralDraw::item1Callback),
                                         sel(&IntegralDraw::item2Callback),
                                         sel(&IntegralDraw::item3Callback)};
    m_exchangeMenu = Menu::create();
    for (int k = 1; k <= 3; ++k) {
        // A reference to the member pointer, so storing the new button here is what lets
        // column(k).button find it later.
        MenuItemSprite*& button = column(k).button;
        button = MenuItemSprite::create(framesprite::spriteOrFallback("duihuananniu.png"),
                                        framesprite::spriteOrFallback("duihuananniu1.png"), this,
                                        handlers[k - 1]);
        m_exchangeMenu->addChild(button);
    }
    // All three buttons are still visible at this point, so each keeps its place even if a
    // neighbour is hidden below.
    m_exchangeMenu->alignItemsHorizontallyWithPadding(16);
    m_exchangeMenu->setPosition(320, kButtonsY);
    addChild(m_exchangeMenu, 1);

    for (int k = 1; k <= 3; ++k) {
        const Column c = column(k);
        // The offer is looked up again by slot, because the column stores only the slot and the
        // price belongs to the offer.
        const DuihuanInfo* offer = c.slot == kNoOffer ? nullptr : getServiceIdFromLocalId(c.slot);
        if (!offer) {
            // An offer the screen cannot show or credit gets no button, caption or price.
            c.button->setVisible(false);
            // Hiding and disabling go together, so that an unseen button is not left active.
            c.button->setEnabled(false);
            continue;
        }
        // The caption and the price are drawn at order 2, above the button menu at order 1.
        addSpriteWith("duihuan.png", Vec2(kCaptionX[k - 1], kButtonsY), 2);
        c.price =
            LabelAtlas::create(std::to_string(offer->m_price), "duihuanshuzi.png", 17, 21, '0');
        // The price is tested because the label may fail to be created; the column then simply has
        // no price.
        if (c.price) {
            c.price->setAnchorPoint(Vec2(0.5f, 0.5f));
            c.price->setPosition(kPriceX[k - 1], kButtonsY);
            addChild(c.price, 2);
        }
    }
    // Must follow the loops above, because it hides buttons that have to exist by then.
    refashThreeBtnState();
}

void IntegralDraw::onEnter() {
    Layer::onEnter();
    // The layer registers itself with the dispatcher, and onExit() undoes it. The two have to stay
    // paired, since a screen may enter and leave more than once.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    // The menus get a priority of their own, because the layer claims each touch it is offered.
    m_mainMenu->setHandlerPriority(kMenuPriority, true);
    m_exchangeMenu->setHandlerPriority(kMenuPriority, true);
}

void IntegralDraw::onExit() {
    // Sent on each exit, whichever way the screen goes, so that listeners can show the score left
    // by the draws and exchanges.
    NotificationCenter::getInstance()->postNotification(notify::kRefreshScore);
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Layer::onExit();
}

bool IntegralDraw::touchBegan(Touch*) {
    return true;
}

Sprite* IntegralDraw::addSpriteWith(const char* frame, const Vec2& point, int z) {
    return panelkit::addSprite(this, frame, point, z);
}

// Draws the name, the description and the picture of one offer. Other item types draw nothing, and
// a column outside 1 to 3 is refused.
void IntegralDraw::addItemName(int slot, int col) {
    const ItemInfo* item = itemAt(slot);
    if (!item || col < 1 || col > 3)
        return;
    // The three spacings differ slightly: column 2 puts the name at 313, the description at 318
    // and the picture at 316.
    const float nameX = 180.0f * float(col) - 47;
    const float disX = 185.0f * float(col) - 52;
    const float pictureX = 186.0f * float(col) - 56;
    Sprite* picture = nullptr;
    if (item->type == kTypeActor) {
        // An actor is described by its skill, with the skill's name at height 205 and its effect
        // at 180; pets and items have one description at 200.
        addName(this, text(format("actorname%d", slot)), Vec2(nameX, 350));
        addDescription(this, text(format("skillname%d", slot)), Vec2(nameX, 205));
        addDescription(this, text(format("skilldis%d", slot)), Vec2(disX, 180));
        picture =
            addSpriteWith(format("mainscene_actor%d.png", slot).c_str(), Vec2(pictureX, 270), 0);
        picture->setScale(0.4f);
    } else if (item->type == kTypePet) {
        // Slot 12 becomes pet 2, the number used in the pet's texts and picture.
        const int pet = slot - kFirstPetSlot;
        addName(this, text(format("petname%d", pet)), Vec2(nameX, 350));
        addDescription(this, text(format("petdis%d", pet)), Vec2(disX, 200));
        picture = addSpriteWith(format("mainscene_pet%d.png", pet).c_str(), Vec2(pictureX, 270), 0);
        picture->setScale(0.4f);
    } else if (item->type >= kTypeFirstItem && item->type <= kTypeLastItem) {
        addName(this, text(format("propName%d", slot - kFirstItemSlot)), Vec2(nameX, 350));
        // Names count from 0, but descriptions and icons from 1: slot 31 uses propName1,
        // itembuycell2 and buycell_itemicon2.png.
        addDescription(this, text(format("itembuycell%d", slot - (kFirstItemSlot - 1))),
                       Vec2(disX, 200));
        addSpriteWith(format("buycell_itemicon%d.png", slot - (kFirstItemSlot - 1)).c_str(),
                      Vec2(pictureX, 270), 0);
    }
}

// Replaces the button of an owned offer by a mark. It runs when the columns are built and again
// after each prize, so an item won in the lottery is marked too.
void IntegralDraw::refashThreeBtnState() {
    for (int k = 1; k <= 3; ++k) {
        const Column c = column(k);
        const ItemInfo* item = itemAt(c.slot);
        // A column that already has its mark is skipped, so repeated calls never stack marks.
        // Pre-run items are credited as a count and not as owned, so winning one does not take
        // away its button.
        if (!item || !item->buy || c.ownedMark)
            continue;
        c.button->setVisible(false);
        c.button->setEnabled(false);
        c.ownedMark =
            addSpriteWith("youhavedbtn.png", Vec2(kOwnedMarkX[k - 1], kButtonsY), kOwnedMarkZ);
    }
}

// Returns a pointer into the login data's list, or null when no offer has the slot. It is good
// only as long as that list is unchanged, so callers use it at once and do not store it.
const DuihuanInfo* IntegralDraw::getServiceIdFromLocalId(int slot) const {
    for (const DuihuanInfo& offer : EntityMgr::instance()->LoginHwnd().m_exchangeItems)
        if (offer.m_itemSlot == slot)
            return &offer;
    return nullptr;
}

// The range is checked here because column() would answer any other number with the third column.
int IntegralDraw::getOfferSlot(int k) const {
    return k >= 1 && k <= 3 ? column(k).slot : kNoOffer;
}

MenuItemSprite* IntegralDraw::getExchangeItem(int k) const {
    return k >= 1 && k <= 3 ? column(k).button : nullptr;
}

LabelAtlas* IntegralDraw::getPriceLabel(int k) const {
    return k >= 1 && k <= 3 ? column(k).price : nullptr;
}

// The wait layer itself is the state: showWait() begins it and takeReply() ends it. The exchange
// and the lottery share it, so one blocks the other.
bool IntegralDraw::isBusy() const {
    return getChildByTag(panelkit::kWaitTag) != nullptr;
}

void IntegralDraw::showScore(int score) {
    m_scoreLabel->setString(std::to_string(score));
}

// ---- exchange ----

void IntegralDraw::item1Callback(Ref*) {
    exchange(1);
}
void IntegralDraw::item2Callback(Ref*) {
    exchange(2);
}
void IntegralDraw::item3Callback(Ref*) {
    exchange(3);
}

// Sends the request for one column's offer. A press while busy or on a column without an offer is
// ignored without a sound.
void IntegralDraw::exchange(int k) {
    const int slot = column(k).slot;
    const DuihuanInfo* offer = slot == kNoOffer ? nullptr : getServiceIdFromLocalId(slot);
    if (isBusy() || !offer)
        return;
    panelkit::clickSound();
    panelkit::showWait(this, kWaitZ);
    // The slot is kept because duihuanDone() credits this one and takes no slot from the reply. It
    // is set before sending, as is m_pending, so that even an immediate reply finds both in place.
    m_chosenSlot = slot;
    m_pending = Pending::kExchange;
    EntityMgr* reg = EntityMgr::instance();
    // The server is told the offer's position, not the local slot.
    reg->LoginHwnd().sendduihuanRequest(reg->getUserInfo().m_utoken, offer->m_position);
}

// Anything but kExchangeDone shows a message and returns with the score and the save unchanged.
void IntegralDraw::duihuanDone(Ref* object) {
    const ChoujiangData* data = takeReply(object, Pending::kExchange);
    if (!data)
        return;
    if (data->m_ret != kExchangeDone) {
        panelkit::showMessage(this, data->m_ret == kExchangeOwned        ? "haved"
                                    : data->m_ret == kExchangeScoreShort ? "scoreNotEnough"
                                                                         : "duihuanFail");
        return;
    }
    // For the exchange source the notice takes the prize number as the item slot, which is why the
    // chosen slot is passed.
    announcePrize(data->m_score, m_chosenSlot, 1, GetItemCongratulations::kFromExchange);
}

// Both kinds of reply carry the same data type, so m_pending tells whether this one is awaited. A
// mismatch leaves the wait and the expectation as they were.
const ChoujiangData* IntegralDraw::takeReply(Ref* object, Pending kind) {
    auto* data = dynamic_cast<ChoujiangData*>(object);
    if (!data || m_pending != kind)
        return nullptr;
    // Cleared on acceptance, so a second copy of the same reply is ignored and cannot credit
    // twice.
    m_pending = Pending::kNone;
    panelkit::removeWait(this);
    return data;
}

// The common end of both ways to win. The score is the new total from the reply, so it replaces
// the old one and is not added to it.
void IntegralDraw::announcePrize(int score, int prize, int amount, int source) {
    EntityMgr* reg = EntityMgr::instance();
    showScore(score);
    // Stored as well as shown, because back() reads it from here to update the entrance.
    reg->LoginHwnd().m_myInfo.m_score = score;
    // The notice credits the prize, so the owned marks are refreshed after it is made.
    if (SkyOptionLayer* hub = reg->getG_skyOptionLayer())
        if (auto* notice = GetItemCongratulations::createWith(prize, amount, source))
            hub->addChild(notice, 999);
    refashThreeBtnState();
}

// ---- lottery ----

void IntegralDraw::choujiang(Ref*) {
    if (isBusy())
        return;
    panelkit::clickSound();
    // Put up before the animations, although the request goes out only after them, so the player
    // can neither leave nor press again while the machine turns.
    panelkit::showWait(this, kWaitZ);
    Animation* turn = AnimationManager::instance()->getAnimation(ANIM_NIUDANJI);
    // A missing animation skips to the next step, so the draw still reaches the server.
    if (!turn) {
        niudanjiDone();
        return;
    }
    // The machine turns twice, and then the callback starts the capsule.
    m_machine->runAction(
        Sequence::create(Repeat::create(Animate::create(turn), 2),
                         CallFunc::create(this, sel(&IntegralDraw::niudanjiDone))));
}

// The second step of a draw, which drops the capsule and then sends the request.
void IntegralDraw::niudanjiDone() {
    Animation* drop = AnimationManager::instance()->getAnimation(ANIM_NIUDANDONG);
    if (!drop) {
        niudandongDone();
        return;
    }
    m_capsule->runAction(Sequence::create(
        Animate::create(drop), CallFunc::create(this, sel(&IntegralDraw::niudandongDone))));
}

void IntegralDraw::niudandongDone() {
    // Returns the capsule to its first picture, ready for the next draw.
    m_capsule->setDisplayFrame(framesprite::frameOrFallback("niudandong0.png"));
    // Set only now, so a lottery reply arriving during the animations is not taken for the answer
    // to this draw.
    m_pending = Pending::kLottery;
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendchouJiangRequest(reg->getUserInfo().m_utoken);
}

// The reply's item number is the server's prize number, not a slot; passing kFromLottery makes the
// notice translate it.
void IntegralDraw::choujiangDone(Ref* object) {
    const ChoujiangData* data = takeReply(object, Pending::kLottery);
    if (!data)
        return;
    if (data->m_ret != kLotteryWon) {
        // A score that is too low has its own message, and every other failure shares the second
        // one.
        panelkit::showMessage(this,
                              data->m_ret == kLotteryScoreShort ? "choujshibai" : "choujshibai1");
        return;
    }
    announcePrize(data->m_score, data->m_itemId, data->m_amount,
                  GetItemCongratulations::kFromLottery);
}

// ---- leaving ----

void IntegralDraw::back(Ref*) {
    // A request under way has been charged by the server: its reply must find the screen.
    if (isBusy())
        return;
    // Removal from the parent could release the last reference while this function still runs. The
    // extra one is handed to the pool at the end, so the screen lives until the pool is emptied.
    retain();
    removeFromParentAndCleanup(true);
    EntityMgr* reg = EntityMgr::instance();
    if (SkyOptionLayer* hub = reg->getG_skyOptionLayer()) {
        // The entrance was only hidden while this screen was open. It is shown again whatever its
        // type, but only a ChallengeEntrance has its score rewritten.
        if (Node* entrance = hub->getChildByTag(AthleticsLayer::kEntranceTag)) {
            entrance->setVisible(true);
            // The entrance shows the arena score too: the one the draws and exchanges left.
            if (auto* shown = dynamic_cast<ChallengeEntrance*>(entrance))
                shown->getScoreLabel()->setString(
                    std::to_string(reg->LoginHwnd().m_myInfo.m_score));
        }
    }
    autorelease();
}

// Tests for being busy before the click sound, so a refused key press stays silent; back() plays
// no sound of its own.
void IntegralDraw::keyBackClicked() {
    if (!panelkit::stageOnTop(STAGE_SCORE_LOTTERY) || isBusy())
        return;
    panelkit::clickSound();
    back(nullptr);
}
