/*
 * Draws the seven calendar tiles and collects today's reward through one button. Building the
 * panel stores the day reached first, then draws each tile against it, then adds the button. A
 * press sends the request and blocks further presses through m_pending until the reply
 * notification arrives. A lost transfer leaves the panel open for another try, while an answered
 * one closes it, after a success has updated the coins and, at the right step, started the guide.
 */
#include "hub/EveryDayLoginReward.h"

#include <array>

#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/PanelKit.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"
#include "run/FreshmanGuide.h"

using namespace kite;

namespace {

constexpr int kWaitZ = 999;
constexpr int kCollectZ = 99;
// The first-login step at which collecting the reward starts the guide; the step then moves on to
// 2, so the guide is not started here again.
constexpr int kGuideAtReward = 1;
constexpr int kOtherAmount = 1000;

/// A calendar day: its icon (null for the arena-score day, which shows a text), icon scale
/// and the amount shown.
struct Day {
    const char* icon;
    float scale;
    int amount;
};
// Indexed by day minus one: day 3 is entry 2, an icon at scale 0.8 with the amount 1. The entries
// must stay in step with kTilePoints.
constexpr std::array<Day, EveryDayLoginReward::kDays> kCalendar{{
    {"everydayloginGold.png", 1, 500},
    {"everydayloginGold.png", 1, 1000},
    {"buycell_itemicon3.png", 0.8f, 1},
    {"everydayloginGold.png", 1, 1450},
    {"everydayloginGold.png", 1, 2000},
    {"ui_gemicon.png", 1, 40},
    {nullptr, 1, 100},
}};

// Four tiles above and three below, 120 apart. Both rows centre on x 430, the lower one being
// shifted by half a step.
constexpr std::array<Vec2, EveryDayLoginReward::kDays> kTilePoints{
    {{250, 310}, {370, 310}, {490, 310}, {610, 310}, {310, 183}, {430, 183}, {550, 183}}};

}  // namespace

EveryDayLoginReward* EveryDayLoginReward::createWith(int today) {
    auto* panel = new EveryDayLoginReward();
    if (!panel->initWith(today)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// The observer is added in the constructor, so the destructor's removal also fits a panel whose
// init failed.
EveryDayLoginReward::EveryDayLoginReward() {
    NotificationCenter::getInstance()->addObserver(
        this, sel(&EveryDayLoginReward::getLoginRewardDone), notify::kLoginRewardGet);
}

EveryDayLoginReward::~EveryDayLoginReward() {
    NotificationCenter::getInstance()->removeObserver(this, notify::kLoginRewardGet);
}

// The range test guards the table index: day 4 reads entry 3 and gives 1450, while day 0 or 8
// falls back to 1000.
int EveryDayLoginReward::amountOf(int day) {
    return day >= 1 && day <= kDays ? kCalendar[size_t(day - 1)].amount : kOtherAmount;
}

bool EveryDayLoginReward::initWith(int today) {
    if (!Layer::init())
        return false;
    // Must be set before the tiles are made, since addItem compares each day with it.
    m_today = today;
    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;
    panelkit::addSprite(this, "everydayLoginback.png", Vec2(0.5f * w, 0.5f * h));
    for (int day = 1; day <= kDays; ++day)
        addItem(kTilePoints[size_t(day - 1)], day);

    m_collectItem =
        framesprite::shrinkingButton("get.png", this, sel(&EveryDayLoginReward::onClickBtn));
    m_getMenu = Menu::create(m_collectItem);
    m_getMenu->setPosition(0.5f * w, 76);
    m_getMenu->setHandlerPriority(kMenuPriority, true);
    addChild(m_getMenu, kCollectZ);
    panelkit::addSprite(this, "everydayLoginword.png", Vec2(0.5f * w, 400));

    takeEveryTouch(kTouchPriority);
    return true;
}

// A tile's look follows from its day against m_today. With today at 3, days 1 and 2 get the plain
// background and the collected stamp, day 3 gets the highlighted background, and days 4 to 7 stay
// plain.
void EveryDayLoginReward::addItem(const Vec2& point, int day) {
    Node* tile = Node::create();
    addChild(tile);
    // A day outside the calendar is still drawn, with the gold icon and the fallback amount, but
    // has no slot for getTile to return.
    if (day >= 1 && day <= kDays)
        m_tiles[day - 1] = tile;
    const float x = point.x, y = point.y;
    panelkit::addSprite(tile, day == m_today ? "today.png" : "haveNotGetReward.png", point);
    const Day* known = day >= 1 && day <= kDays ? &kCalendar[size_t(day - 1)] : nullptr;
    if (known && !known->icon) {
        LabelTTF* score =
            LabelTTF::create(ConfigMgr::instance()->text("jifen"), LabelTTF::defaultFontName(), 25);
        // Dark on the light tile, like the digits' outline.
        score->setColor(Color3B(30, 60, 120));
        score->setPosition(x, y + 30);
        tile->addChild(score);
    } else {
        Sprite* icon = panelkit::addSprite(tile, known ? known->icon : "everydayloginGold.png",
                                           Vec2(x, y + 30));
        icon->setScale(known ? known->scale : 1);
    }
    LabelAtlas* amount =
        LabelAtlas::create(std::to_string(amountOf(day)), "everydayLoginNumber.png", 14, 19, '0');
    amount->setAnchorPoint(Vec2(0.5f, 0.5f));
    amount->setPosition(x + 10, y - 3);
    tile->addChild(amount);
    panelkit::addSprite(tile, "everydayxxx.png", Vec2(x - 30, y - 3));
    // This digit strip begins at '1', unlike the amount's strip, which begins at '0'; the start
    // character must match the image or wrong digits show.
    LabelAtlas* number =
        LabelAtlas::create(std::to_string(day), "everydayLoginDays.png", 21, 21, '1');
    number->setAnchorPoint(Vec2(0.5f, 0.5f));
    number->setPosition(x, y - 33);
    tile->addChild(number);
    if (day < m_today)
        panelkit::addSprite(tile, "haveGot.png", point);
}

Node* EveryDayLoginReward::getTile(int day) const {
    return day >= 1 && day <= kDays ? m_tiles[day - 1] : nullptr;
}

void EveryDayLoginReward::onClickBtn(Ref*) {
    // The button is served before the wait overlay: a second press must not collect twice.
    if (m_pending)
        return;
    // Set before sending, because getLoginRewardDone ignores a reply while nothing is pending.
    m_pending = true;
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendLoginRewardRequest(reg->getUserInfo().m_utoken);
    panelkit::showWait(this, kWaitZ);
}

void EveryDayLoginReward::getLoginRewardDone(Ref* object) {
    if (!m_pending)
        return;
    // Cleared ahead of the failure branch, so that the button works again when the panel stays
    // open.
    m_pending = false;
    panelkit::removeWait(this);
    const auto* reply = static_cast<const LoginInfo*>(object);
    if (!reply || !reply->m_ok) {
        // Nothing reached the server, or its answer was lost: today's reward is still there.
        panelkit::showMessage(this, "loginRewardRetry");
        return;
    }
    EntityMgr* reg = EntityMgr::instance();
    SkyOptionLayer* hub = reg->getG_skyOptionLayer();
    if (reply->m_ret == kRewardOk) {
        // The reply carries the whole balance, so it replaces the local one; adding the tile's
        // amount on top would count the reward twice.
        reg->m_gameParameter.m_coinsNumber = reply->m_userInfo.m_ugold;
        if (hub) {
            hub->refrshCoinsAndGem();
            // The step advances only when a hub was there to show the guide on; without one it
            // stays at 1.
            if (reg->getisFirstLogin() == kGuideAtReward) {
                FreshmanGuide::showOn(hub, Vec2(625, 61), 1, 50);
                reg->setisFirstLogin(kGuideAtReward + 1);
            }
        }
    }
    // Reached for every answered reply, whatever its code. It comes last because leaving the
    // parent may destroy the panel.
    removeFromParentAndCleanup(true);
}
