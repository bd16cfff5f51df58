/*
 * Lays the background strips and keeps one label looping over them, each pass ending in a callback
 * that restarts the label through nextTip().
 */
#include "arena/ArenaTips.h"

#include <cstdio>
#include <cstdlib>

#include "core/ConfigMgr.h"
#include "core/FrameSprite.h"
#include "kite/kite.h"

using namespace kite;

namespace {

constexpr float kY = 17;
constexpr float kRestX = 640;
constexpr int kStrips = 3;
constexpr int kTipCount = 7;

}  // namespace

namespace arenatips {

LabelTTF* addTipsLine(Node* layer, float startX, Ref* target, SEL_CallFuncN changeTips) {
    float x = 0;
    for (int i = 0; i < kStrips; ++i) {
        Sprite* strip = framesprite::spriteOrFallback("tipsBg.png");
        strip->setAnchorPoint(Vec2(0, 0));
        strip->setPosition(x, 0);
        layer->addChild(strip, 1);
        x += strip->getContentSize().width;
    }
    LabelTTF* label = LabelTTF::create(ConfigMgr::instance()->text("wenxinTips0"),
                                       LabelTTF::defaultFontName(), 23);
    // The anchor is the right edge, so a startX of 1400 makes the end of the text travel 760 units
    // in 7 seconds.
    label->setAnchorPoint(Vec2(1, 0.5f));
    label->setPosition(startX, kY);
    layer->addChild(label, 1);
    // The target is absolute, so a later pass slides only because nextTip() has moved the label
    // back. One pass takes 7 + 3 + 1 = 11 seconds.
    label->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(7.0f, Vec2(kRestX, kY)), DelayTime::create(3.0f),
                         FadeOut::create(1.0f), CallFuncN::create(target, changeTips))));
    return label;
}

void nextTip(Node* label, float startX) {
    auto* text = dynamic_cast<LabelTTF*>(label);
    if (!text)
        return;
    char key[24];
    // The remainder is 0 to 6, and the same tip may come up twice running.
    std::snprintf(key, sizeof key, "wenxinTips%d", int(lrand48() % kTipCount));
    text->runAction(FadeIn::create(0.1f));
    text->setString(ConfigMgr::instance()->text(key));
    text->setPositionX(startX);
}

}  // namespace arenatips
