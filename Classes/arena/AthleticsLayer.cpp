/*
 * Runs the arena lobby, which is driven by replies that arrive as notifications. Construction
 * registers the observers, then init() sends the ranking request and builds the panels; the
 * ranking view and the time label come only with the first reply. That reply also starts a
 * one-second timer, which counts m_secondsLeft down and enables the claim button at zero. A claim
 * puts up a wait view, and its reply removes that view, resets the countdown and reports the
 * reward. The begin button opens the entrance on the hub, while the back button only posts
 * notifications.
 */
#include "arena/AthleticsLayer.h"

#include <array>
#include <cstdio>

#include "arena/ArenaTips.h"
#include "arena/ChallengeEntrance.h"
#include "arena/RankingView.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/GroupSprite.h"
#include "core/Notifications.h"
#include "hub/PanelKit.h"
#include "hub/PromptLayer.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"
#include "run/FreshmanGuide.h"

using namespace kite;

namespace {

constexpr float kTipsStartX = 1400;
constexpr float kCountdownX = 736;

struct Observation {
    const char* name;
    SEL_CallFuncO handler;
};
// The constructor and the destructor both walk this table, so a row added here is registered and
// removed without further changes.
const std::array<Observation, 3> kObservations{{
    {notify::kReceiveRankData, sel(&AthleticsLayer::onRankDataReceived)},
    {notify::kAcceptScoreDone, sel(&AthleticsLayer::acceptScoreCallBack)},
    {notify::kRefreshScore, sel(&AthleticsLayer::refashScore)},
}};

Login& login() {
    return EntityMgr::instance()->LoginHwnd();
}

void post(const char* name) {
    NotificationCenter::getInstance()->postNotification(name);
}

const char* text(const char* key) {
    return ConfigMgr::instance()->text(key);
}

// Makes a tab that starts highlighted and hidden; the caller still has to put it into a menu.
MenuItemSprite* tab(const char* normal, const char* chosen, const Vec2& at, Ref* target,
                    SEL_MenuHandler handler) {
    MenuItemSprite* item =
        MenuItemSprite::create(framesprite::spriteOrFallback(normal),
                               framesprite::spriteOrFallback(chosen), target, handler);
    item->setPosition(at);
    item->selected();
    item->setVisible(false);
    return item;
}

LabelTTF* addLabel(Node* parent, const std::string& s, float size, const Vec2& at, int z) {
    LabelTTF* label = LabelTTF::create(s, LabelTTF::defaultFontName(), size);
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

}  // namespace

AthleticsLayer* AthleticsLayer::create() {
    return createWithInit<AthleticsLayer>();
}

// Observing starts here, before init() sends the ranking request, so the reply cannot arrive
// unheard.
AthleticsLayer::AthleticsLayer() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    for (const Observation& o : kObservations)
        nc->addObserver(this, o.handler, o.name);
}

AthleticsLayer::~AthleticsLayer() {
    // The lobby dies with its hub; a ranking or claim reply arriving later must not reach it.
    NotificationCenter* nc = NotificationCenter::getInstance();
    for (const Observation& o : kObservations)
        nc->removeObserver(this, o.name);
}

bool AthleticsLayer::init() {
    if (!Layer::init())
        return false;
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendAthleticsRequest(reg->getUserInfo().m_utoken);

    m_panelBg = panelkit::addSprite(this, "sjpmbg.png", Vec2(235, 232));
    panelkit::addSprite(this, "sjpm.png", Vec2(223, 400), 1);
    buildButtons();
    m_tipsLabel = arenatips::addTipsLine(this, kTipsStartX, this, sel(&AthleticsLayer::changeTips));

    panelkit::addSprite(this, "newjishibg.png", Vec2(736, 250), 3);
    // The caption over the time rather than beside it: it is longer than the box is wide.
    addLabel(this, text("timeLeft"), 13, Vec2(kCountdownX, 260), 3);
    GroupSprite* normal =
        GroupSprite::GroupSpriteWith("acceptPrize1.png", text("acceptPrize"), GROUP_SPRITE_TEXT);
    GroupSprite* pressed =
        GroupSprite::GroupSpriteWith("acceptPrize1.png", text("acceptPrize"), GROUP_SPRITE_TEXT);
    GroupSprite* disabled =
        GroupSprite::GroupSpriteWith("acceptPrize3.png", text("acceptPrize"), GROUP_SPRITE_TEXT);
    m_acceptBtn =
        MenuItemSprite::create(normal, pressed, disabled, this, sel(&AthleticsLayer::acceptScore));
    m_acceptBtn->setScale(0.9f);
    m_acceptBtn->setPosition(708, 210);
    // Stays disabled until updateTimeLeft() sees the countdown reach zero.
    m_acceptBtn->setEnabled(false);
    Menu* acceptMenu = Menu::create(m_acceptBtn);
    acceptMenu->setPosition(0, 0);
    addChild(acceptMenu, 10);

    buildRewardPanel();
    addLabel(this, text("myScore"), 20, Vec2(170, 32), 3)->setVisible(false);
    m_scoreLabel = addLabel(this, "0", 20, Vec2(217, 32), 3);
    m_scoreLabel->setAnchorPoint(Vec2(0, 0.5f));
    m_scoreLabel->setVisible(false);
    // Needs m_scoreLabel, so it comes after the label is made. The label is hidden but still
    // follows the score.
    refreshScoreLabel();
    setKeypadEnabled(true);
    return true;
}

void AthleticsLayer::buildButtons() {
    m_worldTab = tab("worldRanking1.png", "worldRanking2.png", Vec2(95, 98), this,
                     sel(&AthleticsLayer::wordRankingBtnCallback));
    m_myTab = tab("myRanking1.png", "myRanking2.png", Vec2(259, 98), this,
                  sel(&AthleticsLayer::myRankingBtnCallback));
    m_rulesItem = framesprite::shrinkingButton("newjjcrulebtn.png", this,
                                               sel(&AthleticsLayer::challengeRecordBtnCallback));
    m_rulesItem->setPosition(644, 170);
    panelkit::addSprite(this, "newBeginjjbg.png", Vec2(756, 33), 1);
    m_beginItem = framesprite::shrinkingButton("newBeginJJ.png", this,
                                               sel(&AthleticsLayer::scoreExchangeBtnCallback));
    m_beginItem->setPosition(756, 33);
    MenuItemSprite* lottery = framesprite::shrinkingButton(
        "scoreLucky.png", this, sel(&AthleticsLayer::scoreLuckyBtnCallback));
    lottery->setPosition(629, 27);
    lottery->setVisible(false);
    m_backItem =
        framesprite::dimmedButton("newBackBtn.png", this, sel(&AthleticsLayer::backBtnCallback));
    m_backItem->setPosition(50, 27);
    // The menu sits at the origin, so the item positions above are plain layer coordinates.
    m_menu = Menu::create(m_rulesItem, m_beginItem, lottery, m_backItem, m_worldTab, m_myTab);
    m_menu->setPosition(0, 0);
    addChild(m_menu, 2);
}

void AthleticsLayer::buildRewardPanel() {
    panelkit::addSprite(this, "getrewardbg.png", Vec2(653, 320))->setScale(0.9f);
    panelkit::addSprite(this, "jjcgetreward.png", Vec2(653, 400))->setScale(0.9f);
    // Below the panel's title plate and inside its frame (the texts run longer than the
    // plate leaves room for at its top).
    LabelTTF* rules = LabelTTF::create(text("jjcLingjiang"), LabelTTF::defaultFontName(), 17,
                                       Size(245, 120), TextHAlignment::Left);
    // Anchored at its top left corner, the 120-high text box hangs down from y 378 to y 258.
    rules->setAnchorPoint(Vec2(0, 1));
    rules->setPosition(530, 378);
    addChild(rules, 6);
}

// Relies on a successful init(), since the score label and the menu are used without a null check.
// The score is read again on entry because it may have changed while the lobby was off the scene.
void AthleticsLayer::onEnter() {
    Layer::onEnter();
    refreshScoreLabel();
    m_menu->setHandlerPriority(kMenuPriority, true);
}

// Reads the login object's current score, not m_cachedScore, so callers must have that object up
// to date first.
void AthleticsLayer::refreshScoreLabel() {
    m_scoreLabel->setString(std::to_string(login().m_myInfo.m_score));
}

// ---- the ranking and the countdown ----

void AthleticsLayer::onRankDataReceived(Ref* object) {
    // A null object or one of another type gives null here and is ignored, leaving the old ranking
    // and countdown in place.
    const auto* data = dynamic_cast<AthleticsData*>(object);
    if (!data)
        return;
    // Each arrival replaces the list; one view and one countdown serve them all.
    if (m_rankingView)
        m_rankingView->removeFromParentAndCleanup(true);
    // Assigned even when creation fails: the old view has just been removed, and a null pointer is
    // what the tab callbacks test for.
    m_rankingView = RankingView::createWith(RankingView::kWorldKind);
    if (m_rankingView) {
        m_rankingView->setAnchorPoint(Vec2(0, 0));
        m_rankingView->setPosition(15, 73);
        addChild(m_rankingView, 1);
    }
    m_secondsLeft = data->m_score3DayRemain;
    // Made on the first arrival and reused afterwards, so repeated replies do not stack labels.
    if (!m_timeLabel) {
        m_timeLabel = addLabel(this, "", 14, Vec2(kCountdownX, 242), 3);
    }
    m_timeLabel->setString(secondToString(m_secondsLeft));
    m_timeLabel->setVisible(true);
    m_cachedScore = login().m_myInfo.m_score;
    refreshScoreLabel();
    // The timer is never stopped by this class, so a second arrival only changes m_secondsLeft and
    // must not schedule it again.
    if (!isScheduled(sel(&AthleticsLayer::updateTimeLeft)))
        schedule(sel(&AthleticsLayer::updateTimeLeft), 1.0f);
}

// Days are not split off: three days, 259200 seconds, read "72:0:0".
std::string AthleticsLayer::secondToString(int s) {
    char out[32];
    std::snprintf(out, sizeof out, "%d:%d:%d", s / 3600, (s % 3600) / 60, s % 60);
    return out;
}

// Shows the value first and lowers it afterwards. From 2, the ticks show 2, 1 and 0; the third
// enables the claim button and leaves -1, which makes later ticks return at once. The same -1 is
// the starting value, so nothing counts before a reply has set the seconds.
void AthleticsLayer::updateTimeLeft(float) {
    if (m_secondsLeft < 0)
        return;
    if (m_timeLabel)
        m_timeLabel->setString(secondToString(m_secondsLeft));
    if (m_secondsLeft == 0)
        m_acceptBtn->setEnabled(true);
    --m_secondsLeft;
}

// ---- the three-day reward ----

void AthleticsLayer::acceptScore(Ref*) {
    // One claim at a time: presses while the reply is on its way do nothing.
    if (getChildByTag(panelkit::kWaitTag))
        return;
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendGetScoreRequest(reg->getUserInfo().m_utoken);
    // The wait view doubles as the mark of a claim in progress: the check above looks for its tag,
    // and acceptScoreCallBack() takes it away.
    panelkit::showWait(this, 99);
}

void AthleticsLayer::acceptScoreCallBack(Ref* object) {
    const auto* data = dynamic_cast<GetScoreInfo*>(object);
    if (!data)
        return;
    panelkit::removeWait(this);
    // Set before the result is examined, so a refused claim also takes the reply's remaining time.
    // The timer is already running and picks up the new value at its next tick.
    m_secondsLeft = data->m_score3DayRemain;
    if (!data->m_ok) {
        panelkit::showMessage(this, "getscoreFail");
    } else if (data->m_ret == kClaimed) {
        char part[512];
        m_claimText = text("gognxining");
        // Formats into a separate buffer because m_claimText is itself an input, then copies the
        // result back. With a score delta of 5 and a diamond delta of 20, the greeting gains ",5"
        // and ",20", each followed by its own text. A result over 511 bytes is cut.
        const auto append = [&](int delta, const char* key) {
            std::snprintf(part, sizeof part, "%s,%d%s", m_claimText.c_str(), delta, text(key));
            m_claimText = part;
        };
        // Only gains above zero are mentioned; a delta of zero adds nothing to the message.
        if (data->m_scoreDelta > 0) {
            refreshScoreLabel();
            append(data->m_scoreDelta, "getscoreSucc");
        }
        if (data->m_uchargeDelta > 0) {
            append(data->m_uchargeDelta, "getchargeSucc");
            // The hub may be absent, hence the check. Its label shows the whole balance from the
            // save data, not the gain.
            if (SkyOptionLayer* hub = EntityMgr::instance()->getG_skyOptionLayer())
                hub->getHuafeiLabel()->setString(
                    std::to_string(EntityMgr::instance()->m_gameParameter.m_huaFeiDian));
        }
        if (data->m_diamondDelta > 0) {
            append(data->m_diamondDelta, "getDiamond");
            post(notify::kRefreshMoney);
        }
        // The dialog is given a pointer into m_claimText, a member, because a local string would
        // be destroyed while the dialog is still open.
        if (PromptLayer* m =
                PromptLayer::createPromptLayerWith(PROMPT_PLAIN_TEXT, m_claimText.c_str()))
            addChild(m, 999);
        post(notify::kRefreshMoney);
        // Only a successful claim disables the button; after either failure message it keeps its
        // state, so the player can press again.
        m_acceptBtn->setEnabled(false);
    } else {
        panelkit::showMessage(this, "getscoreFail2");
    }
    // The reply's score stands: the cache follows it rather than overwriting it.
    m_cachedScore = login().m_myInfo.m_score;
    refreshScoreLabel();
}

void AthleticsLayer::refashScore(Ref*) {
    refreshScoreLabel();
}

// ---- buttons ----

void AthleticsLayer::challengeRecordBtnCallback(Ref*) {
    post(notify::kClickButton);
    if (PromptLayer* rules = PromptLayer::createPromptLayerWith(PROMPT_ARENA_RULES))
        addChild(rules, 999);
}

void AthleticsLayer::scoreExchangeBtnCallback(Ref*) {
    post(notify::kClickButton);
    EntityMgr* reg = EntityMgr::instance();
    // The guide moves on only from step 18, to 19, so presses at other steps leave it alone. The
    // hint goes on the parent because the lobby is hidden below, and its children with it.
    if (reg->getisFirstLogin() == kGuideStepBegin) {
        reg->setisFirstLogin(kGuideStepBegin + 1);
        if (getParent())
            FreshmanGuide::showOn(getParent(), Vec2(136, 323), 1, 50.0f);
    }
    // An entrance already on the hub is found by its tag, so a second press does not open another.
    SkyOptionLayer* hub = reg->getG_skyOptionLayer();
    if (!hub || hub->getChildByTag(kEntranceTag))
        return;
    ChallengeEntrance* entrance = ChallengeEntrance::create();
    if (!entrance)
        return;
    // Hidden only once the entrance exists; if creation fails, the lobby stays on screen.
    setVisible(false);
    hub->addChild(entrance, kEntranceZ, kEntranceTag);
}

void AthleticsLayer::scoreLuckyBtnCallback(Ref*) {
    ChallengeEntrance::openScoreLottery(this);
}

// Leaves nothing to the lobby itself: whoever observes the second notification does the switching.
void AthleticsLayer::backBtnCallback(Ref*) {
    post(notify::kClickButton);
    post(notify::kBackFromAthletics);
}

void AthleticsLayer::wordRankingBtnCallback(Ref*) {
    post(notify::kClickButton);
    m_worldTab->selected();
    m_myTab->unselected();
    // There is no view until the first ranking reply, so the tabs can be pressed before it exists.
    if (m_rankingView)
        m_rankingView->setVisible(true);
}

// The counterpart of wordRankingBtnCallback(): the world list is hidden rather than removed, so
// switching back needs no new request.
void AthleticsLayer::myRankingBtnCallback(Ref*) {
    post(notify::kClickButton);
    m_myTab->selected();
    m_worldTab->unselected();
    if (m_rankingView)
        m_rankingView->setVisible(false);
}

// Must use the same start as addTipsLine() in init(), or later tips would slide over a different
// distance in the same 7 seconds.
void AthleticsLayer::changeTips(Node* sender) {
    arenatips::nextTip(sender, kTipsStartX);
}
