/*
 * Builds a row of cards for one kind and lets a finger drag it sideways. The kind fixes the card
 * count, which sets how far the row can scroll. A touch records its start, moves shift the whole
 * layer, and the release leaves the row in place or springs it back from beyond an end.
 */
#include "hub/SkyScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "core/EntityMgr.h"
#include "hub/SkyObject.h"
#include "kite/kite.h"

using namespace kite;

namespace {
constexpr float kCardGap = 8;
constexpr int kShownCards = 3;
}  // namespace

SkyScrollLayer* SkyScrollLayer::SkyScrollLayerWith(int kind) {
    auto* row = new SkyScrollLayer();
    if (!row->initSkyScrollLayerWith(kind)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

int SkyScrollLayer::cardCountOf(int kind) {
    switch (kind) {
        case SkyObject::kAirship:
        case SkyObject::kPower:
        case SkyObject::kCoins:
            return 3;
        case SkyObject::kPet:
        case SkyObject::kActor:
            return 5;
        case SkyObject::kGem:
            return EntityMgr::instance()->getSimCardKind() == 2 ? 3 : 5;
        // An unknown kind gives an empty row, which still initialises but has no room to scroll.
        default:
            return 0;
    }
}

bool SkyScrollLayer::initSkyScrollLayerWith(int kind) {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    const int n = cardCountOf(kind);
    const float y = (kind <= SkyObject::kActor ? 0.55f : 0.5f) * m_winSize.height;
    for (int i = 0; i < n; ++i) {
        SkyObject* card = SkyObject::SkyObjectWith(kind, i);
        if (!card)
            continue;
        card->setType(kind, i);
        m_cardSize = card->getContentSize();
        card->setPosition(0.2f * m_winSize.width + float(i) * (m_cardSize.width + kCardGap), y);
        addChild(card);
        m_cards.push_back(card);
    }
    // Counts the cards beyond the three shown: five cards give 2, so x may rest between minus two
    // card widths and 0.
    m_pageCount = std::max(n - kShownCards, 0);
    return true;
}

void SkyScrollLayer::onEnter() {
    Layer::onEnter();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

bool SkyScrollLayer::touchBegan(Touch* touch) {
    // A snap still running would pull the row against the finger.
    stopAllActions();
    m_touchStartInView = touch->getLocationInView();
    m_touchStartX = touch->getLocation().x;
    m_startX = getPositionX();
    return true;
}

void SkyScrollLayer::follow(Touch* touch) {
    // Measured from the touch's start, not the last move, so the repeated call on release adds no
    // extra shift.
    setPosition(m_startX + touch->getLocation().x - m_touchStartX, 0);
}

void SkyScrollLayer::touchMoved(Touch* touch) {
    follow(touch);
}

void SkyScrollLayer::touchEnded(Touch* touch) {
    const float travel = std::fabs(touch->getLocationInView().x - m_touchStartInView.x);
    // Read by the buttons this touch ends on: a drag chooses and buys nothing.
    EntityMgr::instance()->setIsmove(travel > kDragThreshold);
    follow(touch);
    const float x = getPositionX();
    if (x > 0)
        moveToPage(0);
    else if (x < -float(m_pageCount) * m_cardSize.width)
        moveToPage(m_pageCount);
}

void SkyScrollLayer::touchCancelled(Touch* touch) {
    // Without this, a cancelled drag could leave the row stranded past an end.
    touchEnded(touch);
}

void SkyScrollLayer::moveToPage(int page) {
    stopAllActions();
    runAction(MoveTo::create(kSnapSeconds, Vec2(-float(page) * m_cardSize.width, 0)));
}
