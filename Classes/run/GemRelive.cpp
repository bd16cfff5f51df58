/*
 * Puts up the relive dialog and turns its two buttons into calls on the run layer. The layer
 * claims the touches its buttons leave, so nothing beneath reacts while it is open. Confirming
 * either revives the run and closes the dialog or, short of gems, starts polling and keeps it
 * open; cancelling closes it and ends the run.
 */
#include "run/GemRelive.h"

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "host/HostBridge.h"
#include "kite/kite.h"
#include "run/SKYLayer.h"

using namespace kite;

namespace {

void addFrame(Node* parent, const char* frame, const Vec2& at) {
    Sprite* s = framesprite::spriteOrFallback(frame);
    s->setPosition(at);
    parent->addChild(s);
}

}  // namespace

GemRelive* GemRelive::create() {
    return createWithInit<GemRelive>();
}

bool GemRelive::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    addFrame(this, "reliveBg.png", Vec2(w / 2, h / 2));
    addFrame(this, "reliveneedtouse.png", Vec2(330, 257));
    addFrame(this, "reliveblue.png", Vec2(427, 362));
    addFrame(this, "zuanshi20.png", Vec2(507, 257));

    m_buttonMenu = Menu::create(framesprite::shrinkingButton("relivecancelbtn.png", this,
                                                             sel(&GemRelive::closeBtnCallback)),
                                framesprite::shrinkingButton("relivesurebtn.png", this,
                                                             sel(&GemRelive::finPwdBtnCallback)));
    m_buttonMenu->alignItemsHorizontallyWithPadding(40);
    m_buttonMenu->setPosition(w / 2, 150);
    addChild(m_buttonMenu);

    // Grows from nothing, overshoots to 1.05, dips to 0.95 and settles at 1.0 within 0.22 seconds.
    setScale(0);
    runAction(Sequence::create(ScaleTo::create(0.06f, 1.05f), ScaleTo::create(0.08f, 0.95f),
                               ScaleTo::create(0.08f, 1.0f)));
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void GemRelive::onEnter() {
    Layer::onEnter();
    // Moves the buttons from behind this layer's own catch-all to ahead of it: -444 is served
    // before -129.
    m_buttonMenu->setHandlerPriority(kMenuPriority, true);
}

bool GemRelive::touchBegan(Touch*) {
    return true;
}

// Polling left from an earlier attempt is stopped first, and started again only if gems are still
// short.
void GemRelive::finPwdBtnCallback(Ref*) {
    EntityMgr* reg = EntityMgr::instance();
    SKYLayer* run = reg->getSKYLayer();
    if (run)
        run->stopRechargePolling();
    const CGameParameter& save = reg->m_gameParameter;
    // Gems spent during this run count against the saved number. With 50 saved and 35 used, 15
    // remain and the purchase opens; exactly 20 remaining is enough.
    if (save.m_gemNumber - save.m_gemsUsedInRun < kPrice) {
        // The offer stays: the bought gems arrive through the host while it is open.
        if (run)
            run->startRechargePolling();
        messageRechange(reg->getUserInfo().m_uid, 2, reg->m_rechargeGiveDiamond[0]);
        return;
    }
    // Holds a reference so that the dialog outlives its removal from the parent until the handler
    // returns.
    RefPtr<GemRelive> self(this);
    if (run) {
        run->gemToResume();
        run->setuseReliveTimes(run->getuseReliveTimes() + 1);
    }
    removeFromParentAndCleanup(true);
}

void GemRelive::closeBtnCallback(Ref*) {
    RefPtr<GemRelive> self(this);
    removeFromParentAndCleanup(true);
    // The reliving state is cleared before gameOver(), so the run ends with no revival pending.
    if (SKYLayer* run = EntityMgr::instance()->getSKYLayer()) {
        run->stopRechargePolling();
        run->clearReliving();
        run->gameOver();
    }
}
