/*
 * Builds the arena's six entry cards from a table and takes the player from a card to the item
 * shop, to the score lottery or back to the lobby. Each card's callback passes its kind to
 * commonEntrance(), which checks the cost, gives up the layer's stage, removes the layer and only
 * then opens the shop. The stage pushed in the constructor decides who answers the back key, and
 * it is popped once on whichever exit comes first. The flag m_leaving lets a single exit run.
 */
#include "arena/ChallengeEntrance.h"

#include <array>
#include <cstdio>

#include "arena/ArenaTables.h"
#include "arena/ArenaTips.h"
#include "arena/IntegralDraw.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "hub/PanelKit.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"

using namespace kite;

namespace {

// Used both to create the tips line and to restart it, so that each tip sets out from the same
// place.
constexpr float kTipsStartX = 1440;
constexpr float kLabelSize = 17;

// Indexed by kind - 1, so the order must follow the kinds: kind 3 takes index 2, which is
// entranceCallBack3. Menu callbacks receive no kind, hence one function for each card.
const std::array<SEL_MenuHandler, 6> kCardHandlers{
    sel(&ChallengeEntrance::entranceCallBack1), sel(&ChallengeEntrance::entranceCallBack2),
    sel(&ChallengeEntrance::entranceCallBack3), sel(&ChallengeEntrance::entranceCallBack4),
    sel(&ChallengeEntrance::entranceCallBack5), sel(&ChallengeEntrance::entranceCallBack6),
};

const char* text(const char* key) {
    return ConfigMgr::instance()->text(key);
}

LabelTTF* addLabel(Node* parent, const std::string& s, const Vec2& at) {
    LabelTTF* label = LabelTTF::create(s, LabelTTF::defaultFontName(), kLabelSize);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(at);
    parent->addChild(label, 3);
    return label;
}

}  // namespace

ChallengeEntrance* ChallengeEntrance::create() {
    return createWithInit<ChallengeEntrance>();
}

// The result of the push is remembered, so a stage that was never pushed is never popped.
ChallengeEntrance::ChallengeEntrance() {
    if (IntStack* stack = EntityMgr::instance()->getIntStack())
        m_stagePushed = stack->push(STAGE_ARENA_ENTRANCE);
}

// Covers a removal that went through neither a card nor the back button; after those the call does
// nothing.
ChallengeEntrance::~ChallengeEntrance() {
    popStage();
}

void ChallengeEntrance::popStage() {
    if (!m_stagePushed)
        return;
    // Cleared before the pop, so a later call, such as the destructor's, cannot take another
    // screen's stage.
    m_stagePushed = false;
    panelkit::popStage();
}

bool ChallengeEntrance::init() {
    if (!Layer::init())
        return false;
    const Size win = Director::getInstance()->getWinSize();
    addSpriteWith("ui_back0.jpg", Vec2(win.width / 2, win.height / 2), 0);
    addSpriteWith("qfwjjjcbg.png", Vec2(7, 422), 0)->setAnchorPoint(Vec2(0, 1));
    addSpriteWith("biglitterhuolong.png", Vec2(757, 148), 1);
    addSpriteWith("shqp.png", Vec2(630, 250), 1);
    addSpriteWith("qfwjjjc.png", Vec2(277, 400), 1);

    MenuItemSprite* lottery = framesprite::shrinkingButton(
        "newjifengduihuan.png", this, sel(&ChallengeEntrance::scoreLuckyBtnCallback));
    lottery->setPosition(773, 338);
    MenuItemSprite* back =
        framesprite::dimmedButton("newBackBtn.png", this, sel(&ChallengeEntrance::backBtnCallback));
    back->setPosition(50, 27);
    m_menu = Menu::create(lottery, back);
    m_menu->setPosition(0, 0);
    addChild(m_menu, 2);

    arenatips::addTipsLine(this, kTipsStartX, this, sel(&ChallengeEntrance::changeTips));

    // The cards have a menu of their own, which must exist before the loop because
    // addItemsEntrance() adds each button to it.
    m_cardMenu = Menu::create();
    m_cardMenu->setPosition(0, 0);
    addChild(m_cardMenu, 2);
    for (const arena::EntryKind& entry : arena::kEntryKinds)
        addItemsEntrance(Vec2(entry.x, entry.y), entry.kind);

    addSpriteWith("newMyScoreBg.png", Vec2(690, 400), 1);
    addSpriteWith("newMyscore.png", Vec2(595, 405), 2);
    // Shows the score known when the layer is built. The lottery screen rewrites this label when
    // it closes, since draws and exchanges change the score.
    m_scoreLabel = addLabel(
        this, std::to_string(EntityMgr::instance()->LoginHwnd().m_myInfo.m_score), Vec2(730, 406));
    m_scoreLabel->setAnchorPoint(Vec2(0, 0.5f));

    setKeypadEnabled(true);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// Both menus are served before the layer at -130, which swallows what it claims and would
// otherwise take the presses meant for the buttons.
void ChallengeEntrance::onEnter() {
    Layer::onEnter();
    m_menu->setHandlerPriority(kMenuPriority, true);
    m_cardMenu->setHandlerPriority(kMenuPriority, true);
}

// While the lottery is open the entrance is only hidden, not removed, so it must let touches pass
// in that state.
bool ChallengeEntrance::touchBegan(Touch*) {
    return isVisible();
}

Sprite* ChallengeEntrance::addSpriteWith(const char* frame, const Vec2& point, int z) {
    return panelkit::addSprite(this, frame, point, z);
}

// The lookup comes first, so a kind missing from the table adds nothing and never reaches the
// handler array. A seventh kind would need an entry in the table and a handler in kCardHandlers.
void ChallengeEntrance::addItemsEntrance(const Vec2& point, int kind) {
    const arena::EntryKind* entry = arena::entryKind(kind);
    if (!entry)
        return;
    const float x = point.x, y = point.y;
    addSpriteWith("jjcenter.png", point, 1);
    MenuItemSprite* card =
        framesprite::dimmedButton("jjcenter.png", this, kCardHandlers[size_t(kind - 1)]);
    card->setPosition(point);
    m_cardMenu->addChild(card);

    char amount[64];
    // The amount and its currency name are joined without a space; a longer text is cut at 63
    // characters.
    std::snprintf(amount, sizeof amount, "%d%s", entry->amount, text(entry->currencyKey));
    // Captions and values start at fixed columns inside the card, so longer texts grow
    // to the right instead of over its left edge.
    addLabel(this, text("hslkjl"), Vec2(x - 105, y + 25));
    addLabel(this, amount, Vec2(x - 45, y + 25))->setColor(Color3B(226, 229, 12));
    addLabel(this, text("hszsjf"), Vec2(x - 105, y + 3));
    addLabel(this, std::to_string(entry->score), Vec2(x - 45, y + 3))
        ->setColor(Color3B(248, 181, 81));
    addSpriteWith(entry->background, Vec2(x + 35, y - 28), 3);
    addSpriteWith(entry->picture, Vec2(x + 48, y - 28), 4);
}

void ChallengeEntrance::entranceCallBack1(Ref*) {
    commonEntrance(1);
}
void ChallengeEntrance::entranceCallBack2(Ref*) {
    commonEntrance(2);
}
void ChallengeEntrance::entranceCallBack3(Ref*) {
    commonEntrance(3);
}
void ChallengeEntrance::entranceCallBack4(Ref*) {
    commonEntrance(4);
}
void ChallengeEntrance::entranceCallBack5(Ref*) {
    commonEntrance(5);
}
void ChallengeEntrance::entranceCallBack6(Ref*) {
    commonEntrance(6);
}

// A refused press shows the kind's own message and leaves the layer open for another choice.
void ChallengeEntrance::commonEntrance(int kind) {
    if (m_leaving)
        return;
    EntityMgr* reg = EntityMgr::instance();
    Login& login = reg->LoginHwnd();
    // Set before the cost is checked, so a refused card also leaves its kind recorded.
    login.setEntryTypeID(kind);
    // The cost is only compared with the save here; nothing is deducted in this function.
    if (const arena::EntryKind* entry = arena::entryKind(kind);
        entry && !arena::affords(*entry, reg->m_gameParameter)) {
        panelkit::showMessage(this, entry->shortKey);
        return;
    }
    m_leaving = true;
    // The press keeps the entrance alive past its removal: its stage goes now, before the
    // item shop pushes its own.
    popStage();
    removeFromParentAndCleanup(true);
    // Set before toItem() runs, so the shop already opens with the arena flag on. After the
    // removal above, only locals are used and no member is touched.
    login.setG_Ischallenging(true);
    if (SkyOptionLayer* hub = reg->getG_skyOptionLayer())
        hub->toItem(nullptr);
}

// The lobby was left hidden under the hub, so it is looked up by its tag and shown again before
// this layer goes.
void ChallengeEntrance::backBtnCallback(Ref*) {
    if (m_leaving)
        return;
    m_leaving = true;
    panelkit::clickSound();
    popStage();
    if (SkyOptionLayer* hub = EntityMgr::instance()->getG_skyOptionLayer())
        if (Node* lobby = hub->getChildByTag(kLobbyTag))
            lobby->setVisible(true);
    removeFromParentAndCleanup(true);
}

// A screen opened above, such as the lottery, pushes its own stage, and the key is then left to
// that screen.
void ChallengeEntrance::keyBackClicked() {
    if (panelkit::stageOnTop(STAGE_ARENA_ENTRANCE))
        backBtnCallback(nullptr);
}

void ChallengeEntrance::scoreLuckyBtnCallback(Ref*) {
    openScoreLottery(this);
}

void ChallengeEntrance::openScoreLottery(Layer* from) {
    panelkit::clickSound();
    SkyOptionLayer* hub = EntityMgr::instance()->getG_skyOptionLayer();
    IntegralDraw* screen = hub ? IntegralDraw::create() : nullptr;
    if (!screen)
        return;
    // The calling layer is hidden only after the lottery has been created and added. Without a hub
    // or a screen the function returns earlier, and the player keeps the layer they were on.
    hub->addChild(screen, IntegralDraw::kZOrder);
    from->setVisible(false);
}

// Called by the tips line, which was given this function in init(), to bring on the next tip.
void ChallengeEntrance::changeTips(Node* sender) {
    arenatips::nextTip(sender, kTipsStartX);
}
