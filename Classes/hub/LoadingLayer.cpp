/*
 * Builds a touch-blocking overlay with a spinner and an optional caption, and starts a one-shot
 * timer on the overlay itself. If the overlay is still present when the timer fires, timeOut puts
 * a notice with an OK button in place of the spinner, and confirm takes the whole overlay away.
 */
#include "hub/LoadingLayer.h"

#include "core/AnimationManager.h"
#include "core/ConfigMgr.h"
#include "core/FrameSprite.h"
#include "hub/PromptLayer.h"
#include "kite/Actions.h"
#include "kite/Director.h"
#include "kite/Label.h"
#include "kite/Menu.h"

namespace {
constexpr int kNoticeZ = 10;
}

LoadingLayer* LoadingLayer::createWith(const char* textKey) {
    auto* layer = new LoadingLayer();
    if (!layer->initWith(textKey)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LoadingLayer::initWith(const char* textKey) {
    if (!kite::Layer::init())
        return false;
    // A null key becomes the empty string, so the first character can be tested below without a
    // null check.
    m_textKey = textKey ? textKey : "";
    const kite::Size win = kite::Director::getInstance()->getWinSize();

    kite::Sprite* spinner = framesprite::spriteOrFallback("loading0.png");
    spinner->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(spinner, 1, kSpinnerTag);
    // Without the registered animation the spinner remains as a still picture.
    if (kite::Animation* spin = AnimationManager::instance()->getAnimation(ANIM_LOADING))
        spinner->runAction(kite::RepeatForever::create(kite::Animate::create(spin)));

    if (m_textKey[0] != '\0') {
        kite::LabelTTF* label = kite::LabelTTF::create(ConfigMgr::instance()->text(m_textKey),
                                                       kite::LabelTTF::defaultFontName(), 20);
        label->setColor(kite::Color3B(0, 0, 200));
        label->setPosition(0.5f * win.width, 0.5f * win.height - 50);
        addChild(label);
    }

    // The timer is an action of this layer, so removing the overlay with cleanup before the 10
    // seconds are up also cancels the time-out.
    runAction(
        kite::Sequence::create(kite::DelayTime::create(kTimeOutSeconds),
                               kite::CallFunc::create(this, kite::sel(&LoadingLayer::timeOut))));

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void LoadingLayer::timeOut() {
    m_timedOut = true;
    // Only the spinner goes; a caption stays at its lower z-order and is dimmed by the colour
    // layer added next.
    removeChildByTag(kSpinnerTag, true);
    const kite::Size win = kite::Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;

    addChild(kite::LayerColor::create(kite::Color4B(0, 0, 0, 150)), kNoticeZ);
    kite::Sprite* back = framesprite::spriteOrFallback("tips_back.png");
    back->setPosition(0.5f * w, 0.5f * h);
    addChild(back, kNoticeZ);
    kite::Sprite* title = framesprite::spriteOrFallback("tips_tips.png");
    title->setPosition(0.5f * w, 0.75f * h);
    addChild(title, kNoticeZ);
    kite::LabelTTF* label = kite::LabelTTF::create(ConfigMgr::instance()->text("nettimeout"),
                                                   kite::LabelTTF::defaultFontName(), 28);
    label->setPosition(0.5f * w, 0.5f * h);
    addChild(label, kNoticeZ);

    kite::Menu* menu = kite::Menu::create(
        framesprite::shrinkingButton("tips_ok0.png", this, kite::sel(&LoadingLayer::confirm)));
    menu->setPosition(0.5f * w, 0.27f * h);
    addChild(menu, kNoticeZ);
    // The button has to be served before the overlay's own handler, which swallows every touch:
    // -2000 comes ahead of -999.
    menu->setHandlerPriority(kNoticeMenuPriority, true);
}

void LoadingLayer::confirm(kite::Ref* /*sender*/) {
    removeFromParentAndCleanup(true);
}

bool LoadingLayer::touchBegan(kite::Touch* /*touch*/) {
    return true;
}
