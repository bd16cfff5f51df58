/*
 * Shows a panel over the hub where a character is levelled up for gold or gems. The level and both
 * purses live in the shared save, so the panel reads them afresh through getLevel() and
 * showValues(). A press on the button goes one of two ways: online it sends a request and waits
 * for actorLevelUpRes(), offline it pays from the save at once. Both ways end in
 * completeLevelUp(), which raises the level and redraws. The panel takes the touches itself and
 * passes them to its two menus through forward().
 */
#include "hub/ActorLevelLayer.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/AnimationManager.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/HubShop.h"
#include "kite/kite.h"
#include "run/FreshmanGuide.h"

using namespace kite;

namespace {

constexpr std::array<ActorLevelLayer::Actor, 4> kActors{{
    {30, 1000, 120, 0.08f},
    {45, 1100, 120, 0.08f},
    {60, 1250, 140, 0.08f},
    {70, 1400, 150, 0.08f},
}};
constexpr std::array<int, 10> kFirstTenPrices{100, 300, 488, 588, 688, 800, 900, 1000, 1500, 2000};
constexpr int kLaterPrice = 2500;
constexpr const char* kSkillIcons[] = {"skill_endwapen.png", "skill_recover.png",
                                       "skill_wapenup.png", "skill_light.png"};
const Color3B kTextColour(43, 40, 83);
const Color3B kGreyText(89, 91, 92);
constexpr float kBarSeconds = 0.2f;
// The price stands left of the level-up button, whose picture is wider than the place the
// price was first given beside it; the level cap above the next values, off the title plate.
constexpr float kPriceX = 0.62f;
constexpr int kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2, kTouchCancelled = 3;

LabelTTF* label(Node* parent, const std::string& text, float size, const Color3B& colour,
                const Vec2& at) {
    LabelTTF* l = LabelTTF::create(text, LabelTTF::defaultFontName(), size);
    l->setColor(colour);
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

const char* text(const char* key) {
    return ConfigMgr::instance()->text(key);
}

std::string formatted(const char* format, int value) {
    char out[32];
    std::snprintf(out, sizeof out, format, value);
    return out;
}

}  // namespace

const ActorLevelLayer::Actor* ActorLevelLayer::actorOf(int actor) {
    return actor >= 0 && actor < int(kActors.size()) ? &kActors[size_t(actor)] : nullptr;
}

// The price is for leaving the given level: level 1 costs 100, level 10 costs 2000 and level 11
// costs kLaterPrice. A level of 0 also falls through to kLaterPrice.
int ActorLevelLayer::getLevelUpPrice(int level) {
    return level >= 1 && level <= int(kFirstTenPrices.size()) ? kFirstTenPrices[size_t(level - 1)]
                                                              : kLaterPrice;
}

// Fills in the currency as well as the price. kLastGoldLevel itself is still paid in gold; from
// the next level on the price is the flat kGemPrice.
int ActorLevelLayer::priceOf(int level, bool& gems) {
    gems = level > kLastGoldLevel;
    return gems ? kGemPrice : getLevelUpPrice(level);
}

// Level 15 of 30 gives 30005 / 605, about 49.6. The clamp keeps the bar in range for a saved level
// beyond the maximum.
float ActorLevelLayer::hpPercent(int level, int maxLevel) {
    return std::clamp(float(20 * level * 100 + 5) / float(20 * maxLevel + 5), 0.0f, 100.0f);
}

// Level 15 of 30 gives 3500 / 65, about 53.8, and level 0 gives 500 / 65, about 7.7, so this bar
// is not empty at the start.
float ActorLevelLayer::attackPercent(int level, int maxLevel) {
    return std::clamp(float((2 * level + 5) * 100) / float(2 * maxLevel + 5), 0.0f, 100.0f);
}

ActorLevelLayer* ActorLevelLayer::createActorLevelLayer(int actor) {
    auto* layer = new ActorLevelLayer();
    if (!layer->initActorLevelLayer(actor)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ActorLevelLayer::ActorLevelLayer() {
    NotificationCenter::getInstance()->addObserver(this, sel(&ActorLevelLayer::actorLevelUpRes),
                                                   notify::kActorLevelUpResult);
}

// Without this the notification centre would keep a pointer to a destroyed panel.
ActorLevelLayer::~ActorLevelLayer() {
    NotificationCenter::getInstance()->removeObserver(this, notify::kActorLevelUpResult);
}

int ActorLevelLayer::getLevel() const {
    // The save is indexed only for a character the table knows, so an odd number never reaches
    // m_itemInfo.
    return m_actor ? hubshop::save().m_itemInfo[m_actorIndex].level : 0;
}

bool ActorLevelLayer::isWaiting() const {
    // Both tests are needed: if the wait display goes while a reply is still due, the buttons work
    // again, yet actorLevelUpRes() goes by the count alone and still takes the late reply.
    return m_pendingCount > 0 && hubshop::waiting(this, kWaitTag);
}

bool ActorLevelLayer::initActorLevelLayer(int actor) {
    if (!Layer::init())
        return false;
    m_actorIndex = actor;
    // A character number from elsewhere that the table lacks shows the fallback picture and
    // levels nothing up.
    m_actor = actorOf(actor);
    EntityMgr* reg = EntityMgr::instance();
    // The beginner's guide moves by stored steps: 10 to 11 on opening, 11 to 12 on the server's
    // reply, 12 to 13 on leaving. Each test matches one exact step, so reopening the panel does
    // not repeat a hint.
    if (reg->getisFirstLogin() == 10) {
        reg->setisFirstLogin(11);
        FreshmanGuide::showOn(this, Vec2(653, 99), 1, 50);
    }
    const Size win = Director::getInstance()->getWinSize();
    addChild(LayerColor::create(Color4B(100, 100, 100, 100)));
    m_panel = framesprite::spriteOrFallback("levelup_back.png");
    m_panel->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(m_panel);
    const Size b = m_panel->getContentSize();

    MenuItemSprite* close = MenuItemSprite::create(
        framesprite::spriteOrFallback("else_backpre.png"),
        framesprite::spriteOrFallback("else_backpre.png"), this, sel(&ActorLevelLayer::CloseThis));
    close->setPosition(close->getContentSize().width / 2,
                       b.height - close->getContentSize().height / 2);
    m_closeMenu = Menu::create(close);
    m_closeMenu->setPosition(0, 0);
    m_panel->addChild(m_closeMenu);

    buildNext(b);
    const int level = getLevel();
    char key[32];
    std::snprintf(key, sizeof key, "mainscene_actor%d.png", actor);
    Sprite* picture = framesprite::spriteOrFallback(m_actor ? key : framesprite::kFallbackFrame);
    picture->setPosition(0.15f * b.width, 0.5f * b.height);
    m_panel->addChild(picture);
    m_levelLabel = label(m_panel, formatted("Lv%d", level), 20, kTextColour,
                         Vec2(0.38f * b.width, 0.78f * b.height));
    std::snprintf(key, sizeof key, "actorname%d", actor);
    label(m_panel, m_actor ? text(key) : "", 20, kTextColour,
          Vec2(0.5f * b.width, 0.78f * b.height));
    buildRows(b);

    std::snprintf(key, sizeof key, "skilldis%d", actor);
    label(m_panel, m_actor ? text(key) : "", 18, kTextColour,
          Vec2(0.4f * b.width, 0.15f * b.height));
    // m_actor being set also proves that actor is 0 to 3, the range of kSkillIcons.
    Sprite* skill =
        framesprite::spriteOrFallback(m_actor ? kSkillIcons[actor] : framesprite::kFallbackFrame);
    skill->setScale(0.5f);
    skill->setPosition(0.1f * b.width, 0.15f * b.height);
    m_panel->addChild(skill);

    m_levelUpEffect = Sprite::create();
    m_levelUpEffect->setPosition(220, 250);
    m_panel->addChild(m_levelUpEffect, 100);
    m_levelUpAnimation =
        AnimationManager::instance()->createAnimationByNameAndCount("sjdh", 10, 0.2f);

    // showValues() writes to labels, icons and bars from buildNext() and buildRows(), so it must
    // come after both.
    showValues();
    if (!m_actor || level >= m_actor->maxLevel)
        showMaximum();
    return true;
}

// Builds what concerns the next level: button, price, cap and next values. showMaximum() hides all
// of it, so an item added here belongs in its list too.
void ActorLevelLayer::buildNext(const Size& b) {
    MenuItemSprite* up = framesprite::shrinkingButton("levelup_levelbutton0.png", this,
                                                      sel(&ActorLevelLayer::levelUpButton));
    up->setPosition(0.85f * b.width, 0.14f * b.height);
    m_levelUpMenu = Menu::create(up);
    m_levelUpMenu->setPosition(0, 0);
    m_panel->addChild(m_levelUpMenu);
    m_priceIcon = framesprite::spriteOrFallback("ui_coinsicon.png");
    m_priceIcon->setPosition(kPriceX * b.width, 0.15f * b.height);
    m_panel->addChild(m_priceIcon);
    m_priceLabel =
        label(m_panel, "", 20, kTextColour, Vec2((kPriceX + 0.04f) * b.width, 0.15f * b.height));
    m_priceLabel->setAnchorPoint(Vec2(0, 0.5f));
    const std::string most = std::string(text("zuigao")) +
                             std::to_string(m_actor ? m_actor->maxLevel : 0) + text("degnji");
    m_maxLabel = label(m_panel, most, 20, kTextColour, Vec2(0.85f * b.width, 0.78f * b.height));
    m_nextAttackText =
        label(m_panel, text("text2"), 28, kGreyText, Vec2(0.8f * b.width, 0.6f * b.height));
    m_nextHpText =
        label(m_panel, text("text1"), 28, kGreyText, Vec2(0.8f * b.width, 0.4f * b.height));
    // The picture holds cells of 15 by 21 starting at '0', so showValues() gives these plain
    // digits without the colon used in the labels.
    m_nextAttackDigits = LabelAtlas::create("0", "bfbsz.png", 15, 21, '0');
    m_nextAttackDigits->setAnchorPoint(Vec2(0, 0.5f));
    m_nextAttackDigits->setPosition(0.87f * b.width, 0.6f * b.height);
    m_panel->addChild(m_nextAttackDigits);
    m_nextHpDigits = LabelAtlas::create("0", "bfbsz.png", 15, 21, '0');
    m_nextHpDigits->setAnchorPoint(Vec2(0, 0.5f));
    m_nextHpDigits->setPosition(0.87f * b.width, 0.4f * b.height);
    m_panel->addChild(m_nextHpDigits);
}

ProgressTimer* ActorLevelLayer::addBar(const Vec2& at) {
    Sprite* back = framesprite::spriteOrFallback("levelup_levelbarback.png");
    back->setPosition(at);
    m_panel->addChild(back);
    ProgressTimer* bar =
        ProgressTimer::create(framesprite::spriteOrFallback("levelup_levelbar.png"));
    bar->setType(ProgressTimer::Type::Bar);
    // Midpoint x 0 with a change rate in x alone makes the bar fill from left to right.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPosition(at);
    m_panel->addChild(bar);
    return bar;
}

void ActorLevelLayer::buildRows(const Size& b) {
    const float w = b.width, h = b.height;
    label(m_panel, text("text2"), 18, kGreyText, Vec2(0.4f * w + 15, 0.57f * h));
    m_attackLabel = label(m_panel, "", 20, kTextColour, Vec2(0.5f * w, 0.57f * h));
    m_attackBar = addBar(Vec2(0.5f * w, 0.65f * h));
    label(m_panel, text("text1"), 18, kGreyText, Vec2(0.4f * w + 15, 0.38f * h));
    m_hpLabel = label(m_panel, "", 20, kTextColour, Vec2(0.5f * w, 0.38f * h));
    m_hpBar = addBar(Vec2(0.5f * w, 0.46f * h));
}

// Shows the values for the level in the save. Level 1 adds 2 * 2 = 4 to the base attack and 20 * 2
// = 40 to the base hp, and the next-level digits show 6 and 60 on top of the bases.
void ActorLevelLayer::showValues() {
    const int level = getLevel();
    const Actor a = m_actor ? *m_actor : Actor{1, 0, 0, 0};
    m_levelLabel->setString(formatted("Lv%d", level));
    m_attackLabel->setString(formatted(":%d", a.attack + 2 * (level + 1)));
    m_hpLabel->setString(formatted(":%d", a.hp + 20 * (level + 1)));
    m_nextAttackDigits->setString(std::to_string(a.attack + 2 * (level + 2)));
    m_nextHpDigits->setString(std::to_string(a.hp + 20 * (level + 2)));
    m_attackBar->setPercentage(attackPercent(level, a.maxLevel));
    m_hpBar->setPercentage(hpPercent(level, a.maxLevel));
    bool gems = false;
    const int price = priceOf(level, gems);
    m_priceIcon->setDisplayFrame(
        framesprite::frameOrFallback(gems ? "ui_gemicon.png" : "ui_coinsicon.png"));
    m_priceLabel->setString(std::to_string(price));
    m_priceLabel->setPositionX((kPriceX + (gems ? 0.05f : 0.04f)) *
                               m_panel->getContentSize().width);
}

void ActorLevelLayer::showMaximum() {
    // Hiding the menu also turns the button off, since forward() skips a menu that is not visible.
    for (Node* node : std::initializer_list<Node*>{m_levelUpMenu, m_priceIcon, m_priceLabel,
                                                   m_maxLabel, m_nextAttackText, m_nextHpText,
                                                   m_nextAttackDigits, m_nextHpDigits})
        node->setVisible(false);
    if (!m_maxTip) {
        const Size b = m_panel->getContentSize();
        m_maxTip =
            label(m_panel, text("tips2"), 20, kTextColour, Vec2(0.85f * b.width, 0.14f * b.height));
    }
}

// Must run after the new level is saved, since getLevel() supplies the end of the movement.
void ActorLevelLayer::setHpBarRotate(int previousLevel) {
    const int max = m_actor ? m_actor->maxLevel : 1;
    m_hpBar->runAction(ProgressFromTo::create(kBarSeconds, hpPercent(previousLevel, max),
                                              hpPercent(getLevel(), max)));
}

void ActorLevelLayer::setAttactBarRotate(int previousLevel) {
    const int max = m_actor ? m_actor->maxLevel : 1;
    m_attackBar->runAction(ProgressFromTo::create(kBarSeconds, attackPercent(previousLevel, max),
                                                  attackPercent(getLevel(), max)));
}

void ActorLevelLayer::levelUpButton(Ref*) {
    // One request at a time: a second press meanwhile would pay twice.
    if (!m_actor || isWaiting())
        return;
    const int level = getLevel();
    bool gems = false;
    const int price = priceOf(level, gems);
    CGameParameter& save = hubshop::save();
    // A reference into the save, so the subtraction further down pays directly from it.
    int& wallet = gems ? save.m_gemNumber : save.m_coinsNumber;
    if (wallet < price || level >= m_actor->maxLevel) {
        hubshop::postLack(gems ? hubshop::kLackGems : hubshop::kLackGold);
        return;
    }
    if (hubshop::online()) {
        // Online the purse stays untouched here; the reply brings the new totals.
        // actorLevelUpRes() ignores replies while this count is 0.
        ++m_pendingCount;
        EntityMgr::instance()->LoginHwnd().actorLevelRequest(hubshop::token(), m_actorIndex + 1);
        hubshop::showWait(this, kWaitZ, kWaitTag);
        return;
    }
    if (gems)
        return;  // levels above 30 are the server's alone
    wallet -= price;
    completeLevelUp();
}

// Needs a known character, which levelUpButton() checks before either way in: the count it raises
// is what lets a reply through. Callers settle the purse first, so kRefreshMoney finds the new
// amounts.
void ActorLevelLayer::completeLevelUp() {
    if (m_levelUpAnimation) {
        m_levelUpEffect->stopAllActions();
        m_levelUpEffect->runAction(Animate::create(m_levelUpAnimation.get()));
    }
    // Read before the save changes, as both bars start their movement from it.
    const int previous = getLevel();
    hubshop::save().m_itemInfo[m_actorIndex].level = previous + 1;
    hubshop::keepOffline();
    showValues();
    setAttactBarRotate(previous);
    setHpBarRotate(previous);
    if (getLevel() >= m_actor->maxLevel)
        showMaximum();
    NotificationCenter::getInstance()->postNotification(notify::kRefreshMoney);
}

void ActorLevelLayer::actorLevelUpRes(Ref* object) {
    auto* result = dynamic_cast<ActorLevelData*>(object);
    if (!result || m_pendingCount == 0)
        return;
    // Keeps the panel alive in case an observer of the notifications posted below removes it.
    RefPtr<ActorLevelLayer> self(this);
    --m_pendingCount;
    hubshop::hideWait(this, kWaitTag);
    if (result->m_ret == kResultOk) {
        CGameParameter& save = hubshop::save();
        // The server's totals replace the local ones; nothing is subtracted here, so a price is
        // not counted twice.
        save.m_coinsNumber = result->m_ugold;
        save.m_gemNumber = result->m_diamond;
        completeLevelUp();
    } else {
        // On failure level and purse stay as they were, and the reply is handed on with the
        // notice.
        NotificationCenter::getInstance()->postNotification(notify::kBuyItemFail, result);
    }
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getisFirstLogin() == 11) {
        reg->setisFirstLogin(12);
        FreshmanGuide::showOn(this, Vec2(143, 401), 1, 20);
    }
}

void ActorLevelLayer::CloseThis(Ref*) {
    // Closing now would drop the reply to an upgrade the server has already charged.
    if (isWaiting())
        return;
    // Removal may release the last reference, and the method has not finished yet.
    RefPtr<ActorLevelLayer> self(this);
    removeFromParentAndCleanup(true);
    NotificationCenter::getInstance()->postNotification(notify::kActorLevelRefresh);
}

void ActorLevelLayer::onEnter() {
    Layer::onEnter();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void ActorLevelLayer::onExit() {
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getisFirstLogin() == 12) {
        reg->setisFirstLogin(13);
        FreshmanGuide::showOn(getParent(), Vec2(66, 36), 1, 20);
    }
    setTouchEnabled(false);
    Layer::onExit();
    NotificationCenter::getInstance()->postNotification(notify::kRefreshData);
}

// A touch is offered to each menu at its start, and the answer is kept in that menu's flag. Later
// phases go just to menus that accepted, and an end or cancel clears the flag.
void ActorLevelLayer::forward(int phase, Touch* touch) {
    const std::pair<Menu*, bool*> menus[] = {{m_levelUpMenu, &m_levelUpTouched},
                                             {m_closeMenu, &m_closeTouched}};
    for (auto [menu, touched] : menus) {
        if (phase == kTouchBegan) {
            // The level-up button takes touches only below the maximum (while it is shown).
            *touched = menu->isVisible() && menu->touchBegan(touch);
            continue;
        }
        if (!*touched)
            continue;
        if (phase == kTouchMoved) {
            menu->touchMoved(touch);
        } else {
            *touched = false;
            // The flag is cleared before the button's action runs, because that action may close
            // the panel.
            if (phase == kTouchEnded)
                menu->touchEnded(touch);
            else
                menu->touchCancelled(touch);
        }
    }
}

bool ActorLevelLayer::touchBegan(Touch* touch) {
    forward(kTouchBegan, touch);
    return true;  // nothing beneath the panel receives a touch
}

void ActorLevelLayer::touchMoved(Touch* touch) {
    forward(kTouchMoved, touch);
}

void ActorLevelLayer::touchEnded(Touch* touch) {
    // A release on the close button runs CloseThis() inside forward(), so the panel must outlive
    // that call.
    RefPtr<ActorLevelLayer> self(this);
    forward(kTouchEnded, touch);
}

void ActorLevelLayer::touchCancelled(Touch* touch) {
    forward(kTouchCancelled, touch);
}
