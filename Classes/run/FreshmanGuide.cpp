/*
 * Builds a one-shot overlay and takes itself down on the first tap that lands inside its circle.
 * init() draws everything once from the position, stage and radius that createWith() stores
 * beforehand. onEnter() then puts the overlay ahead of other touch handlers and on the pad
 * dispatcher, and onExit() takes it off both. Pad and finger meet in touchBegan(), which alone
 * decides whether the overlay goes and whether the run objects wake up.
 */
#include "run/FreshmanGuide.h"

#include <cmath>
#include <vector>

#include "core/AnimationManager.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "kite/kite.h"
#include "run/ActorSprite.h"
#include "run/BackgroundLayer.h"
#include "run/EnemyBridge.h"
#include "run/SKYLayer.h"
#include "run/SkyPet.h"
#include "run/SkyStatus.h"

using namespace kite;

FreshmanGuide* FreshmanGuide::createWith(const Vec2& point, int stage, float radius) {
    auto* guide = new FreshmanGuide();
    // The fields are filled before init() because init() reads them for the circle, the hand and
    // the tip; set afterwards, they would leave the drawing at the defaults.
    guide->m_guidePosition = point;
    guide->m_guideStage = stage;
    guide->m_radius = radius;
    if (guide->init()) {
        guide->autorelease();
        return guide;
    }
    delete guide;
    return nullptr;
}

FreshmanGuide* FreshmanGuide::showOn(Node* parent, const Vec2& point, int stage, float radius) {
    if (!parent)
        return nullptr;
    FreshmanGuide* guide = createWith(point, stage, radius);
    if (guide)
        parent->addChild(guide, kZOrder);
    return guide;
}

bool FreshmanGuide::init() {
    if (!Layer::init())
        return false;
    const Size win = Director::getInstance()->getWinSize();
    LayerColor* dark = LayerColor::create(Color4B(0, 0, 0, 110), win.width, win.height);

    DrawNode* stencil = DrawNode::create();
    std::vector<Vec2> circle;
    circle.reserve(200);
    // 200 steps of 0.03141593 make one full turn (about 6.2832), so j = 50 gives the point (0,
    // radius). The points lie around the origin, so the pulse scales about the circle's centre.
    for (int j = 0; j < 200; ++j) {
        const float a = float(j) * 0.03141593f;
        circle.emplace_back(m_radius * std::cos(a), m_radius * std::sin(a));
    }
    stencil->drawPolygon(circle.data(), int(circle.size()), Color4F(1, 0, 0, 1), 0,
                         Color4F(1, 0, 0, 1));
    stencil->setPosition(m_guidePosition);
    stencil->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.05f, 0.95f), ScaleTo::create(0.3f, 1.0f))));

    ClippingNode* clip = ClippingNode::create(stencil);
    // Inverted, the clip draws the dark layer only outside the stencil; without this the circle
    // would be dark and the rest clear.
    clip->setInverted(true);
    clip->addChild(dark);
    addChild(clip, 0);

    Sprite* hand = framesprite::spriteOrFallback("hand0.png");
    hand->setPosition(m_guidePosition.x + 20, m_guidePosition.y);
    hand->runAction(RepeatForever::create(Animate::create(
        AnimationManager::instance()->createAnimationByNameAndCount("hand", 5, 0.05f))));
    addChild(hand, 1);

    // Stages 2 and 3 add a tip picture; other stages show just the circle and the hand.
    if (m_guideStage == 2) {
        Sprite* tip = framesprite::spriteOrFallback("clickCanUseProp.png");
        tip->setPosition(m_guidePosition.x, m_guidePosition.y + 80);
        addChild(tip, 2);
    } else if (m_guideStage == 3) {
        Sprite* tip = framesprite::spriteOrFallback("clickToShootTips.png");
        tip->setPosition(m_guidePosition);
        addChild(tip, 2);
    }
    return true;
}

void FreshmanGuide::onEnter() {
    Layer::onEnter();
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    Director::getInstance()->getPadDispatcher()->addDelegate(this);
}

void FreshmanGuide::onExit() {
    Director::getInstance()->getPadDispatcher()->removeDelegate(this);
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Layer::onExit();
}

bool FreshmanGuide::padButton(PadButton button, bool down) {
    switch (button) {
        case PadButton::A:
            // Acts on the press only, at the exact centre, so the distance in touchBegan() is 0
            // and the tap counts as inside.
            if (down)
                PadDispatcher::tapAt(m_guidePosition);
            return true;
        case PadButton::Up:
        case PadButton::Down:
        case PadButton::Left:
        case PadButton::Right:
        case PadButton::Next:
        case PadButton::Previous:
            return true;
        default:
            return false;
    }
}

bool FreshmanGuide::touchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    // The edge itself is outside: with a radius of 50, a tap 50 away is kept here and one 49 away
    // goes through. The pulse does not change this limit.
    if (p.distance(m_guidePosition) >= m_radius)
        return true;
    EntityMgr* reg = EntityMgr::instance();
    // Stage 1 wakes nothing. Each object is looked up and tested, as it may not be registered.
    if (m_guideStage != 1) {
        enemybridge::resumeEnemies();
        if (ActorSprite* craft = reg->getActorSprite())
            craft->resumeActor();
        if (SkyPet* pet = reg->getSkyPet())
            pet->resumePet();
        if (BackgroundLayer* bg = reg->getBackgroundLayer())
            bg->resume();
        if (SkyStatus* status = reg->getSkyStatus())
            status->statusResume();
    }
    const int stage = m_guideStage;
    // Keep this object alive until the end of the call: removing it drops its last owner.
    retain();
    removeFromParent();
    if (stage == 4)
        if (SKYLayer* run = reg->getSKYLayer())
            run->guidUserToUseSaleItemDelay(2);
    // Balances the retain() above, but gives the reference back later, so the object is still
    // valid on return.
    autorelease();
    // False leaves the touch unclaimed, which lets it travel on to the control under the circle.
    return false;
}
