/*
 * Takes a player name from input to reply. The OK button checks the text and sends it with
 * m_pending set; the reply arrives as a notification, which clears the flag and shows either a
 * success question or an error message. Both answers to the question remove the panel, and one
 * goes on to the hub's challenge. Alongside, the first-login counter in the registry climbs from
 * 14 to 18, each step advancing it only from its own expected value.
 */
#include "hub/SetName.h"

#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/PanelKit.h"
#include "hub/PromptLayer.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"
#include "run/FreshmanGuide.h"

using namespace kite;

namespace {

// These codes count only when the transfer itself succeeded; every other result gives the general
// failure message.
constexpr int kNameAccepted = 72;
constexpr int kNameTaken = 74;

/// Guide steps of the name panel: the box, OK, the question, the arena's entry button.
constexpr int kGuideAtPanel = 14;
constexpr int kGuideAtBox = 15;
constexpr int kGuideAtOk = 16;
constexpr int kGuideAtQuestion = 17;

}  // namespace

SetName* SetName::create() {
    return createWithInit<SetName>();
}

SetName::SetName() {
    // Observer and stage are taken in the constructor and given back in the destructor, so they
    // stay balanced even when init fails.
    NotificationCenter::getInstance()->addObserver(this, sel(&SetName::onDuihuafeiDone),
                                                   notify::kSetNameDone);
    panelkit::pushStage(STAGE_SET_NAME);
}

SetName::~SetName() {
    NotificationCenter::getInstance()->removeObserver(this, notify::kSetNameDone);
    // The box is null when init returned early. Otherwise it must forget this delegate before the
    // panel is gone.
    if (m_nameBox)
        m_nameBox->setDelegate(nullptr);
    panelkit::popStage();
}

bool SetName::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width;
    answerBackAt(STAGE_SET_NAME);
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getisFirstLogin() == kGuideAtPanel) {
        reg->setisFirstLogin(kGuideAtBox);
        FreshmanGuide::showOn(this, Vec2(428, 169), 1, 50);
    }

    panelkit::addWideFrame(this);
    panelkit::addSprite(this, "setnamegree.png", Vec2(0.5f * w, 404));

    m_nameBox = EditBox::create(Size(275, 38), Scale9Sprite::create("shurukuangphone.png"));
    m_nameBox->setPosition(0.5f * w, 174);
    m_nameBox->setFontColor(Color3B(255, 0, 0));
    m_nameBox->setPlaceHolder("");
    m_nameBox->setMaxLength(kMaxNameCharacters);
    m_nameBox->setInputFlag(EditBoxInputFlag::Sensitive);
    m_nameBox->setReturnType(KeyboardReturnType::Go);
    m_nameBox->setDelegate(this);
    m_nameBox->setTouchPriority(kMenuPriority);
    addChild(m_nameBox);

    m_okItem = framesprite::shrinkingButton("setnamesurebtn.png", this,
                                            sel(&SetName::registerBtnCallback));
    m_okItem->setPosition(430, 84);

    m_tipLabel =
        LabelTTF::create(ConfigMgr::instance()->text("setNameTips"), LabelTTF::defaultFontName(),
                         25, Size(450, 150), TextHAlignment::Center, TextVAlignment::Center);
    m_tipLabel->setColor(Color3B(255, 255, 255));
    m_tipLabel->setPosition(0.5f * w, 334);
    addChild(m_tipLabel);

    panelkit::addSprite(this, "sureName.png", Vec2(0.5f * w, 260));

    m_closeItem = framesprite::shrinkingButton("close.png", this, sel(&SetName::closeBtnCallback));
    m_closeItem->setPosition(700, 405);
    m_menu = Menu::create(m_okItem, m_closeItem);
    m_menu->setPosition(0, 0);
    // A lower number is asked first, so -444 puts the buttons ahead of the panel's own catch-all
    // at -129, which would otherwise take their touches.
    m_menu->setHandlerPriority(kMenuPriority, true);
    addChild(m_menu);

    takeEveryTouch(kTouchPriority);
    panelkit::popIn(this);
    return true;
}

bool SetName::isSendableName(const std::string& name) {
    // size() counts bytes: four three-byte UTF-8 characters make 12 and pass, five make 15 and are
    // refused, although the box accepts both.
    return !name.empty() && name.size() <= kMaxNameBytes;
}

void SetName::registerBtnCallback(Ref*) {
    if (m_pending)
        return;
    const std::string name = m_nameBox->getText();
    // An empty name and one that is too long get the same message, and no request is pending, so
    // the player can try again at once.
    if (!isSendableName(name)) {
        panelkit::showMessage(this, "namecantkong");
        return;
    }
    // Set before sending, because onDuihuafeiDone ignores a reply that finds no pending request.
    m_pending = true;
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendSetNameRequest(reg->getUserInfo().m_utoken, name);
}

void SetName::closeBtnCallback(Ref*) {
    // Leaving now would drop the reply of a name the server may already have taken.
    if (m_pending)
        return;
    leaveWithoutArena();
}

void SetName::leaveWithoutArena() {
    if (SkyOptionLayer* hub = EntityMgr::instance()->getG_skyOptionLayer())
        hub->getFeedbackMenu()->setVisible(true);
    removeFromParentAndCleanup(true);
}

void SetName::onDuihuafeiDone(Ref* object) {
    // The reply is always posted, a failed transfer included: it ends the pending request.
    if (!m_pending)
        return;
    // Cleared before the result is looked at, so after a refusal the panel is ready for another
    // name.
    m_pending = false;
    panelkit::removeWait(this);
    // The cast is unchecked: whoever posts kSetNameDone must pass a DuihuafeiData or null. Null
    // counts as a failure.
    const auto* reply = static_cast<const DuihuafeiData*>(object);
    const bool ok = reply && reply->m_ok;
    if (ok && reply->m_ret == kNameAccepted) {
        EntityMgr* reg = EntityMgr::instance();
        reg->m_modifyUserProfileCount += 1;
        if (PromptLayer* question =
                PromptLayer::createPromptLayerWith(PROMPT_CONFIRM_CANCEL, "setNameSucc", this,
                                                   sel(&SetName::popuplayerSureBtnCallback),
                                                   sel(&SetName::popuplayerCancelBtnCallback)))
            addChild(question, panelkit::kMessageZ);
        if (reg->getisFirstLogin() == kGuideAtOk) {
            reg->setisFirstLogin(kGuideAtQuestion);
            FreshmanGuide::showOn(this, Vec2(555, 128), 1, 30);
        }
    } else if (ok && reply->m_ret == kNameTaken) {
        panelkit::showMessage(this, "nameexist");
    } else {
        panelkit::showMessage(this, "setanmeFail");
    }
}

void SetName::popuplayerSureBtnCallback(Node*) {
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getisFirstLogin() == kGuideAtQuestion) {
        reg->setisFirstLogin(kGuideAtQuestion + 1);
        // The pointer goes on the parent because this panel is removed next and would take a
        // pointer of its own along.
        FreshmanGuide::showOn(getParent(), Vec2(755, 38), 1, 30);
    }
    removeFromParentAndCleanup(true);
    // This panel may be gone now: only the registry is asked from here on.
    if (SkyOptionLayer* hub = reg->getG_skyOptionLayer())
        hub->challenge(nullptr);
}

void SetName::popuplayerCancelBtnCallback(Node*) {
    leaveWithoutArena();
}

// The guide moves on to OK as soon as editing ends, whatever was typed; an empty box advances it
// as well.
void SetName::editBoxEditingDidEnd(EditBox*) {
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getisFirstLogin() != kGuideAtBox)
        return;
    reg->setisFirstLogin(kGuideAtOk);
    FreshmanGuide::showOn(getParent(), Vec2(430, 88), 1, 50);
}
