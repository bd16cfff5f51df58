/*
 * Works out the final score and gold once when the layer is built, sends them to the server and
 * waits for the kSettlementDone notification. A settled answer credits the gold and draws the
 * result, while any other answer opens a retry question, whose OK sends the stored totals again
 * and whose Cancel leaves for the hub. The confirm button is built at the start but stays hidden
 * until a result is drawn. The flags m_resultShown and m_leaving close the layer to further
 * answers, so one match is credited once.
 */
#include "arena/AthleticsSettlement.h"

#include <climits>
#include <cstdio>
#include <string>

#include "arena/GetItemCongratulations.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/LoadingResources.h"
#include "hub/PanelKit.h"
#include "hub/PromptLayer.h"
#include "kite/kite.h"
#include "run/BackgroundLayer.h"
#include "run/RunSound.h"
#include "run/SKYLayer.h"
#include "run/SkyStatus.h"

using namespace kite;

namespace {

// Handed to the prize notice, which adds it to the save itself, so the gold must not be added here
// a second time.
constexpr int kTaskPrizeGold = 500;

/// The settlement's pictures stand over its grey veil.
Sprite* addSprite(Node* parent, const char* frame, const Vec2& at, int z = 1) {
    return panelkit::addSprite(parent, frame, at, z);
}

// The strip is cut into cells of 23 by 20 starting at the character '0', so 305 is drawn from
// cells 3, 0 and 5. The centred anchor keeps the number centred on its point whatever its length.
LabelAtlas* addDigits(Node* parent, int value, const Vec2& at) {
    LabelAtlas* digits =
        LabelAtlas::create(std::to_string(value), "athleticsNumber.png", 23, 20, '0');
    digits->setAnchorPoint(Vec2(0.5f, 0.5f));
    digits->setPosition(at);
    parent->addChild(digits, 3);
    return digits;
}

LabelTTF* addLabel(Node* parent, const std::string& s, float size, const Vec2& at) {
    LabelTTF* label = LabelTTF::create(s, LabelTTF::defaultFontName(), size);
    label->setPosition(at);
    parent->addChild(label, 3);
    return label;
}

}  // namespace

AthleticsSettlement* AthleticsSettlement::create() {
    return createWithInit<AthleticsSettlement>();
}

// Listening starts before init() sends the report, so even an answer that came at once would be
// heard.
AthleticsSettlement::AthleticsSettlement() {
    NotificationCenter::getInstance()->addObserver(
        this, sel(&AthleticsSettlement::onSettlementDone), notify::kSettlementDone);
}

AthleticsSettlement::~AthleticsSettlement() {
    NotificationCenter::getInstance()->removeObserver(this, notify::kSettlementDone);
}

bool AthleticsSettlement::init() {
    if (!Layer::init())
        return false;
    const Size win = Director::getInstance()->getWinSize();
    MenuItemSprite* sure = MenuItemSprite::create(framesprite::spriteOrFallback("sure.png"),
                                                  framesprite::spriteOrFallback("sure2.png"), this,
                                                  sel(&AthleticsSettlement::sureCallback));
    sure->setPosition(win.width / 2, 78);
    m_sureMenu = Menu::create(sure);
    m_sureMenu->setPosition(0, 0);
    // Until showResult() turns it on, the only other way out is the Cancel of the retry question.
    m_sureMenu->setVisible(false);
    addChild(m_sureMenu, 2);

    EntityMgr* reg = EntityMgr::instance();
    const int pet = reg->m_gameParameter.m_currentPet;
    const int lucky = reg->getLuckyType();
    // Without a run status both totals stay 0 and zeros are reported. They are stored here and not
    // recomputed, so a retry cannot send different totals.
    if (SkyStatus* status = reg->getSkyStatus()) {
        m_finalScore = SKYLayer::bonusScore(status->getGameScore(), pet, lucky);
        m_finalGold = SKYLayer::bonusCoins(status->getTimeCoins(), pet, lucky);
    }
    addChild(LayerColor::create(Color4B(100, 100, 100, 100), win.width, win.height), 0);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Comes after the totals are stored, because report() reads them from the members.
    report();
    return true;
}

// Serves both the first report and each retry. The two counts and the distance are read from the
// run's layers at the time of the call, and a layer that is gone contributes 0.
void AthleticsSettlement::report() {
    EntityMgr* reg = EntityMgr::instance();
    const SKYLayer* run = reg->getSKYLayer();
    const BackgroundLayer* background = reg->getBackgroundLayer();
    Login& login = reg->LoginHwnd();
    login.sendChallengeRequest(reg->getUserInfo().m_utoken, login.getPK_player().m_uid,
                               m_finalScore, m_finalGold, run ? run->getWapenUpCount() : 0,
                               run ? run->getAddHpCount() : 0,
                               background ? background->getDistance() : 0);
    // An accepted answer removes the wait, so a retry puts up a new one; the test keeps two from
    // being stacked.
    if (!getChildByTag(panelkit::kWaitTag))
        panelkit::showWait(this, 99);
}

void AthleticsSettlement::onEnter() {
    Layer::onEnter();
    m_sureMenu->setHandlerPriority(kMenuPriority, false);
}

// Claiming each touch, together with the swallowing set in init(), keeps it from handlers served
// later, such as those of the run beneath.
bool AthleticsSettlement::touchBegan(Touch*) {
    return true;
}

// An object of another type, an answer after the result is up and an answer after leaving has
// begun are all dropped. Without the flag tests a repeated answer would add the gold again.
void AthleticsSettlement::onSettlementDone(Ref* object) {
    const auto* data = dynamic_cast<SettlementData*>(object);
    if (!data || m_resultShown || m_leaving)
        return;
    panelkit::removeWait(this);
    if (data->m_ok && data->m_ret == kSettled) {
        // The notice credits its 500 gold while it is being created, so the match gold below is
        // added on top of it.
        if (data->m_taskFinishID != 0)
            if (GetItemCongratulations* prize = GetItemCongratulations::createWith(
                    GetItemCongratulations::kGoldPrize, kTaskPrizeGold,
                    GetItemCongratulations::kFromTask))
                addChild(prize, 999);
        int& gold = EntityMgr::instance()->m_gameParameter.m_coinsNumber;
        // The room left is compared instead of the sum, since the sum itself could overflow. With
        // INT_MAX - 100 in the save, a gain of 250 exceeds the room of 100 and the save becomes
        // INT_MAX; with 1000 it becomes 1250.
        gold = m_finalGold > INT_MAX - gold ? INT_MAX : gold + m_finalGold;
        showResult(data->m_result, data->m_scoreDelta);
        return;
    }
    // Neither flag is set on this path, so the answer to a retry is accepted like the first one.
    if (PromptLayer* retry = PromptLayer::createPromptLayerWith(
            PROMPT_CONFIRM_CANCEL, "gameOverSettlement", this,
            sel(&AthleticsSettlement::popuplayerSureBtnCallback),
            sel(&AthleticsSettlement::popuplayerCancelBtnCallback)))
        addChild(retry, 999);
}

void AthleticsSettlement::showResult(int result, int scoreDelta) {
    m_resultShown = true;
    m_result = result;
    const Size win = Director::getInstance()->getWinSize();
    const float cx = win.width / 2;
    Login& login = EntityMgr::instance()->LoginHwnd();
    const UserAthleticsInfo rival = login.getPK_player();

    addSprite(this, "toumingBg.png", Vec2(cx, 233));
    addSprite(this, "VS.png", Vec2(cx, 233));
    // A draw shows the defeat picture.
    const bool won = result == kWon;
    // Points at a string literal, so the pointer that getOutcomeFrame() returns stays valid.
    m_outcomeFrame = won ? "victory.png" : "fail.png";
    addSprite(this, m_outcomeFrame, Vec2(cx, 320));
    runsound::playEffect(won ? "music/victory.mp3" : "music/failed.mp3");
    addSprite(this, "scoreBg.png", Vec2(cx, 150));
    addSprite(this, "myInfoBg.png", Vec2(cx - 242, 233));
    char head[32];
    // The player's actor counts from 0 and the head pictures from 1, so actor 0 uses
    // actorhead1.png. The rival's role below is used without the shift.
    std::snprintf(head, sizeof head, "actorhead%d.png",
                  EntityMgr::instance()->m_gameParameter.m_currentActor + 1);
    addSprite(this, head, Vec2(cx - 350, 233), 2);
    addSprite(this, "playerBg.png", Vec2(cx + 242, 233));
    std::snprintf(head, sizeof head, "actorhead%d.png", rival.m_curRole);
    addSprite(this, head, Vec2(cx + 350, 233), 2);

    m_myScoreLabel = addDigits(this, m_finalScore, Vec2(cx - 242, 224));
    // The rival's figure is the record held in the login data, not a number from this answer.
    m_rivalScoreLabel = addDigits(this, rival.m_jjcMaxRecord, Vec2(cx + 240, 224));
    m_rivalNameLabel = addLabel(this, rival.m_id, 23, Vec2(cx + 240, 247));
    m_myNameLabel = addLabel(this, login.m_playerName, 23, Vec2(cx - 242, 247));
    // The caption ends and the number starts at the middle, whatever the caption's length.
    addLabel(this, ConfigMgr::instance()->text("gainScore"), 20, Vec2(cx + 20, 155))
        ->setAnchorPoint(Vec2(1, 0.5f));
    m_scoreDeltaLabel = addLabel(this, std::to_string(scoreDelta), 20, Vec2(cx + 30, 155));
    m_scoreDeltaLabel->setAnchorPoint(Vec2(0, 0.5f));

    m_sureMenu->setVisible(true);
    // Starts from nothing so that the whole layer pops up: to 1.05, back to 0.95 and then to full
    // size, 0.22 seconds in all.
    setScale(0);
    runAction(Sequence::create(ScaleTo::create(0.06f, 1.05f), ScaleTo::create(0.08f, 0.95f),
                               ScaleTo::create(0.08f, 1.0f)));
}

void AthleticsSettlement::popuplayerSureBtnCallback(Node*) {
    report();
}

void AthleticsSettlement::popuplayerCancelBtnCallback(Node*) {
    sureCallback(nullptr);
}

void AthleticsSettlement::sureCallback(Ref*) {
    // One way out: a second press during the change of scene does nothing.
    if (m_leaving)
        return;
    // Also makes onSettlementDone() ignore an answer that arrives while the scene changes.
    m_leaving = true;
    if (Scene* hub = LoadingResources::scene(LoadingResources::kToHub))
        Director::getInstance()->replaceScene(hub);
}
