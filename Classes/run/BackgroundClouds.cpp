/*
 * Scrolls the decoration in front of the sky on a 0.02 s step. setIndex() chooses between a
 * scenery strip, made of two tiles that follow each other, and single clouds that spawn at the
 * right edge and are dropped past the left one. Special space hides the normal holder and scrolls
 * its own tile pair instead. init() must come before setIndex(), which needs the window size and
 * the cloud layer.
 */
#include "run/BackgroundClouds.h"

#include <cstdlib>

#include "core/EntityMgr.h"
#include "core/RunRandom.h"
#include "kite/kite.h"
#include "run/BackgroundLayer.h"
#include "run/RunTables.h"

using namespace kite;

namespace {
constexpr int kTagStrip1 = 11, kTagStrip2 = 12, kTagSpecial1 = 21, kTagSpecial2 = 22;

// Only the first tile is stepped; the second is placed one width behind it, so the gap cannot
// drift. With width 800 and a step of 16, the first reaches -800 after 50 steps, the second stands
// at 0, and the first returns to 0 to start over.
void stepPair(Layer* layer, int first, int second, float by, float width) {
    Node* a = layer->getChildByTag(first);
    Node* b = layer->getChildByTag(second);
    if (!a || !b)
        return;
    a->setPositionX(a->getPositionX() - by);
    b->setPositionX(a->getPositionX() + width);
    if (b->getPositionX() <= 0)
        a->setPositionX(0);
}
}  // namespace

BackgroundClouds* BackgroundClouds::create() {
    return createWithInit<BackgroundClouds>();
}

BackgroundClouds::BackgroundClouds() {
    EntityMgr::instance()->setBackgroundClouds(this);
}

BackgroundClouds::~BackgroundClouds() {
    // A newer instance may already have registered itself; its entry must survive this one's end.
    if (EntityMgr::instance()->getBackgroundClouds() == this)
        EntityMgr::instance()->setBackgroundClouds(nullptr);
}

bool BackgroundClouds::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    setCloudArray(RefArray::create());
    m_normalHolder = Layer::create();
    m_specialHolder = Layer::create();
    m_cloudLayer = Layer::create();
    m_specialTiles = Layer::create();
    Sprite* a = makeScrollTile(runtables::kSpecialFront, false);
    Sprite* b = makeScrollTile(runtables::kSpecialFront, false);
    if (a && b) {
        a->setPosition(0, 0);
        b->setPosition(m_winSize.width, 0);
        m_specialTiles->addChild(a, 2, kTagSpecial1);
        m_specialTiles->addChild(b, 2, kTagSpecial2);
    }
    m_specialHolder->setVisible(false);
    m_specialHolder->addChild(m_specialTiles);
    m_normalHolder->addChild(m_cloudLayer);
    addChild(m_normalHolder);
    addChild(m_specialHolder);
    schedule(sel(&BackgroundClouds::scollBackgroundClouds), 0.02f);
    return true;
}

void BackgroundClouds::setIndex(int index) {
    m_index = index;
    if (index < 0 || index >= int(runtables::kBackdrops.size()))
        return;
    const char* strip = runtables::kBackdrops[size_t(index)].strip;
    // A backdrop without a strip leaves m_isScenery false, so the step moves single clouds.
    if (!strip)
        return;
    m_isScenery = true;
    Sprite* a = makeScrollTile(strip, true);
    Sprite* b = makeScrollTile(strip, true);
    if (a && b) {
        a->setPosition(0, 0);
        b->setPosition(m_winSize.width, 0);
        m_cloudLayer->addChild(a, 1, kTagStrip1);
        m_cloudLayer->addChild(b, 1, kTagStrip2);
    }
}

void BackgroundClouds::spawnCloud(const char* frame) {
    Sprite* cloud = makeScrollTile(frame, true);
    if (!cloud)
        return;
    cloud->setPosition(m_winSize.width, 0);
    m_cloudLayer->addChild(cloud);
    m_cloudArray->addObject(cloud);
}

void BackgroundClouds::scollBackgroundClouds(float) {
    m_distance += 2 * m_speedScale;
    // Special tiles move 15 per step whatever the sprint scale. m_distance has already grown, so a
    // cloud can be due on the first step after leaving.
    if (m_isSpecial) {
        stepPair(m_specialTiles, kTagSpecial1, kTagSpecial2, 15, m_winSize.width);
        return;
    }
    // At the default interval of 80 a cloud comes every 40 steps, or every 8 in a sprint, when
    // each step adds 10.
    if ((m_index == 0 || m_index == 1) && m_distance >= m_interval) {
        m_distance = 0;
        const auto& clouds = runtables::kBackdrops[size_t(m_index)].clouds;
        const long n = m_index == 0 ? 4 : 3;
        spawnCloud(clouds[size_t(runrandom::cosmetic() % n)]);
    }
    const float by = float(m_speed * m_speedScale);
    if (m_isScenery) {
        stepPair(m_cloudLayer, kTagStrip1, kTagStrip2, by, m_winSize.width);
        return;
    }
    // Walking from the end keeps the places still to be visited valid when an entry is removed.
    for (int i = int(m_cloudArray->count()) - 1; i >= 0; --i) {
        Node* cloud = m_cloudArray->at<Node>(unsigned(i));
        cloud->setPositionX(cloud->getPositionX() - by);
        // The anchor is the left edge, so a cloud 200 wide goes once its x is -200 or less.
        if (cloud->getPositionX() + cloud->getContentSize().width <= 0) {
            cloud->removeFromParent();
            m_cloudArray->removeObjectAtIndex(unsigned(i));
        }
    }
}

void BackgroundClouds::enterSpecialBackground() {
    m_isSpecial = true;
    m_normalHolder->setVisible(false);
    m_specialHolder->setVisible(true);
}

void BackgroundClouds::quitSpecialBackground() {
    m_isSpecial = false;
    m_normalHolder->setVisible(true);
    m_specialHolder->setVisible(false);
}
