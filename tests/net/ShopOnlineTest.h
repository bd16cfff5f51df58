/*
 * Runs the hub's buying screens against a real server process while drawing and sound go to null
 * backends. SetUp starts the world, logs a device in and keeps its uid; only then can a test call
 * runHub, fetchConfig or grant, which need the token or the uid. Purchases can be checked from
 * both sides: save() is the client's copy of the balances, serverMoney() asks the server. A grant
 * changes the server alone, so the client's copy stays behind until a reply brings the new values.
 */
#pragma once
// What the online tests of the hub's buying screens share: the reference server on 127.0.0.1,
// a logged-in player whose hub is the running scene, the server's view of that player, and
// taps on real buttons.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "NetTestUtil.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "hub/LoadingResources.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"

namespace shoptest {

class ShopOnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.started());
        nettest::startWorld(m_server.baseUrl());
        kite::FileUtils::getInstance()->setResourceRoot(SKY_TEST_RES_DIR);
        // The director gets only a raw pointer, so m_null must keep the renderer alive until
        // TearDown has set the director's renderer back to null.
        m_null = kite::createNullRenderer();
        kite::Director::getInstance()->setRenderer(m_null.get());
        kite::AudioEngine::setBackendKind("null");
        EntityMgr* reg = EntityMgr::instance();
        reg->setQudaoNum("0");
        // Created before the login is sent so that its notification is caught. The online flag
        // follows only once the login has been answered.
        nettest::Catcher<LoginInfo> login(notify::kLoginDone);
        reg->LoginHwnd().sendLoginRequest("shop-device");
        ASSERT_TRUE(nettest::pumpUntil([&] { return !login.records.empty(); }, 5));
        reg->setIsOnline(true);
        m_uid = reg->getUserInfo().m_uid;
        ASSERT_GT(m_uid, 0);
    }
    void TearDown() override {
        nettest::stopWorld();
        ConfigMgr::destroyInstance();
        kite::Director::getInstance()->setRenderer(nullptr);
    }

    CGameParameter& save() { return EntityMgr::instance()->m_gameParameter; }
    std::string token() const { return EntityMgr::instance()->getUserInfo().m_utoken; }

    /// The hub of a logged-in player as the running scene.
    SkyOptionLayer* runHub() {
        // The frames must be in the cache before the hub is created, since its sprites are looked
        // up there by name.
        for (const std::string& sheet : LoadingResources::sheetsFor(LoadingResources::kToHub))
            kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("loading.plist");
        SkyOptionLayer* hub = SkyOptionLayer::create();
        kite::Scene* scene = kite::Scene::create();
        scene->addChild(hub);
        kite::Director::getInstance()->runWithScene(scene);
        // Two frames let the director take up the scene before a test taps on it.
        step(2);
        return hub;
    }

    /// The server's owned items, levels and counts, taken into the save data.
    void fetchConfig() {
        nettest::Catcher<ConfigInfo> config(notify::kGetConfigDone);
        EntityMgr::instance()->LoginHwnd().sendConfig_infoRequest(token());
        ASSERT_TRUE(nettest::pumpUntil([&] { return !config.records.empty(); }, 5));
        ASSERT_EQ(config.records[0].m_ret, 51);
    }

    /// Adds to the player's balances on the server ("--gold", "500", ...).
    void grant(std::vector<std::string> what) {
        // The test names only the balances; the command and the uid are put in front. For
        // "--gold", "500" and uid 7 the server gets grant --uid 7 --gold 500.
        what.insert(what.begin(), {"grant", "--uid", std::to_string(m_uid)});
        ASSERT_EQ(m_server.admin(what), 0);
    }

    /// The player's gold and gems as the server keeps them.
    std::pair<long, long> serverMoney() const {
        std::string players;
        m_server.admin({"players"}, &players);
        std::istringstream rows(players);
        // Each row is one player with tab-separated columns, of which the first five are read in
        // order. Name and bot are read only to reach gold and gems.
        for (std::string row; std::getline(rows, row);) {
            std::istringstream cols(row);
            std::string uid, name, bot, gold, gems;
            std::getline(cols, uid, '\t');
            std::getline(cols, name, '\t');
            std::getline(cols, bot, '\t');
            std::getline(cols, gold, '\t');
            std::getline(cols, gems, '\t');
            if (uid == std::to_string(m_uid))
                return {std::stol(gold), std::stol(gems)};
        }
        // No row for this player. A real balance of 0 stays distinguishable from this.
        return {-1, -1};
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            kite::Director::getInstance()->mainLoop();
    }
    // Aims at the middle of the item in world space, so the touch goes through the normal hit
    // test. A covered or disabled button therefore does not react, unlike when its callback is
    // called directly.
    static void tap(kite::Node* item) {
        ASSERT_NE(item, nullptr);
        const kite::Size s = item->getContentSize();
        const kite::Vec2 p = item->convertToWorldSpace(kite::Vec2(s.width / 2, s.height / 2));
        kite::Director* d = kite::Director::getInstance();
        d->injectTouch(int(kite::TouchPhase::Began), 0, p);
        d->injectTouch(int(kite::TouchPhase::Ended), 0, p);
    }
    // Pumps until the wait node has left owner, for at most 5 seconds; false means it is still
    // there.
    static bool waitGone(kite::Node* owner, int tag = SkyOptionLayer::kWaitTag) {
        return nettest::pumpUntil([&] { return owner->getChildByTag(tag) == nullptr; }, 5);
    }

    nettest::SkyServer m_server;
    std::unique_ptr<kite::Renderer> m_null;
    int m_uid = 0;
};

}  // namespace shoptest
