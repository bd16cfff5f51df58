/*
 * Frames the mail list as a full-screen panel and brings the hub's mail counter up to date as it
 * goes. The list is built in init from the number of mails held at that moment, and back asks it
 * about a pending claim before removing the layer. The stage is pushed in the constructor, so it
 * is already in place when init asks for the Back key.
 */
#include "hub/EmailLayer.h"

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "hub/EmailScorllLayer.h"
#include "hub/PanelKit.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"

using namespace kite;

namespace {

void refreshHubCounter() {
    EntityMgr* reg = EntityMgr::instanceIfAny();
    if (SkyOptionLayer* hub = reg ? reg->getG_skyOptionLayer() : nullptr)
        hub->refashEmailCountNumber();
}

}  // namespace

EmailLayer* EmailLayer::create() {
    return createWithInit<EmailLayer>();
}

EmailLayer::EmailLayer() {
    panelkit::pushStage(STAGE_MAIL);
}

EmailLayer::~EmailLayer() {
    panelkit::popStage();
}

bool EmailLayer::init() {
    if (!Layer::init())
        return false;
    answerBackAt(STAGE_MAIL);
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    panelkit::addSprite(this, "slectpet_back0.jpg", Vec2(0.5f * w, 0.5f * h));
    Sprite* frame = framesprite::spriteOrFallback("mail_back.png");
    // Sets the frame's top edge on the screen's: with h 480 and a frame 100 high, its centre lies
    // at 430.
    const float frameY = h - frame->getContentSize().height / 2;
    frame->setPosition(0.5f * w, frameY);
    addChild(frame);
    const float tipsY = frameY + 15;
    panelkit::addSprite(this, "mail_tips.png", Vec2(0.5f * w, tipsY));

    m_backItem = framesprite::shrinkingButton("mail_backpre.png", this, sel(&EmailLayer::back));
    m_closeMenu = Menu::create(m_backItem);
    m_closeMenu->setPosition(m_backItem->getContentSize().width / 2, tipsY);
    m_closeMenu->setHandlerPriority(kMenuPriority, true);
    addChild(m_closeMenu);

    const auto held = int(EntityMgr::instance()->LoginHwnd().m_mailList.size());
    m_list = EmailScorllLayer::EmailScorllLayerWith(held);
    m_list->setPosition(0, 0);
    addChild(m_list);

    takeEveryTouch(kTouchPriority);
    return true;
}

void EmailLayer::onExit() {
    // Covers the ways out that do not pass through back.
    refreshHubCounter();
    Layer::onExit();
}

void EmailLayer::back(Ref*) {
    // Closing now would drop the answer to a claim the server may already have granted.
    if (m_list && m_list->isPending())
        return;
    panelkit::clickSound();
    refreshHubCounter();
    removeFromParentAndCleanup(true);
}
