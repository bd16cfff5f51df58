// A new online player against the reference server, led only by the first-run guide: after
// the online button and the daily reward's collect, every tap in the hub is a tap inside the
// mark on screen (the name panel's typing aside). The first run is flown by the autoplay bot,
// which taps the run's marks the moment they come, from a fixed seed that reaches the first
// boss; once the boss's marks are followed the player stops flying, the craft falls, the paid
// relive is declined, and the marks lead from the result screen through the upgrade screen, the
// store and the name panel into the arena's item shop, where the last mark stands on the start
// button.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "NetTestUtil.h"
#include "core/EntityMgr.h"
#include "core/RunRandom.h"
#include "host/HostBridge.h"
#include "host/autoplay/Autoplay.h"
#include "hub/EveryDayLoginReward.h"
#include "hub/PromptLayer.h"
#include "hub/SetName.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"
#include "net/HttpProxy.h"
#include "run/FreshmanGuide.h"
#include "run/GamePauseLayer.h"
#include "run/GemRelive.h"
#include "run/SKYGameOverLayer.h"
#include "run/SKYLayer.h"
#include "server/LoadingProcedure.h"

using namespace nettest;

namespace {

template <class T>
T* findIn(kite::Node* node) {
    if (!node)
        return nullptr;
    for (kite::Node* child : node->getChildren()) {
        if (auto* t = dynamic_cast<T*>(child))
            return t;
        if (T* deeper = findIn<T>(child))
            return deeper;
    }
    return nullptr;
}

void tap(const kite::Vec2& p) {
    kite::Director* d = kite::Director::getInstance();
    d->injectTouch(int(kite::TouchPhase::Began), 0, p);
    d->injectTouch(int(kite::TouchPhase::Ended), 0, p);
}

void tapNode(const kite::Node* node) {
    const kite::Size s = node->getContentSize();
    tap(node->convertToWorldSpace(kite::Vec2(s.width / 2, s.height / 2)));
}

class GuideOnline : public ::testing::Test {
protected:
    void TearDown() override {
        HostBridge::install(nullptr);
        stopScreenWorld();
    }

    /// One look at the screen: the mark if there is one, else the few things a mark cannot
    /// show. Returns the taps that were not on a mark.
    int look() {
        kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
        if (FreshmanGuide* mark = findIn<FreshmanGuide>(scene)) {
            if (mark != m_mark) {
                m_mark = mark;  // looked at for a moment first, as a player would
                return 0;
            }
            tap(mark->getPosition());
            m_mark = nullptr;
            return 0;
        }
        if (auto* reward = findIn<EveryDayLoginReward>(scene)) {
            if (!reward->isPending() && !findIn<PromptLayer>(reward)) {
                tapNode(reward->getCollectItem());
                return 1;
            }
            return 0;
        }
        if (auto* name = findIn<SetName>(scene)) {
            kite::EditBox* box = name->getNameBox();
            if (box->isEditing() && box->getText().empty()) {
                kite::EditBox::handleTextInput("Guided" + std::to_string(m_frames % 1000));
                kite::EditBox::handleKey(kite::EditKey::Return);
            }
            return 0;
        }
        if (auto* pause = findIn<GamePauseLayer>(scene)) {
            // A tap that reached the pause button: a player goes on with the run.
            if (!pause->isCountingDown() && pause->getActionMenu() &&
                !pause->getActionMenu()->getChildren().empty()) {
                tapNode(pause->getActionMenu()->getChildren().front());
                return 1;
            }
            return 0;
        }
        if (auto* relive = findIn<GemRelive>(scene)) {
            tapNode(relive->getButtonMenu()->getChildren().front());  // no, thanks
            return 1;
        }
        return 0;
    }

    /// The first run: from a fixed seed the bot flies it (and taps its marks as they come) up
    /// to the first boss's marks; then the player lets go and the craft falls. Called every
    /// frame so that the seed is set before the run draws anything after its backdrop.
    void fly() {
        kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
        if (!scene || scene->getTag() != kRunSceneTag) {
            m_bot = nullptr;  // went with its scene
            return;
        }
        if (!m_bot && !m_letGo) {
            ++m_runs;
            runrandom::seed(kRunSeed);
            m_bot = autoplay::AutoplayBot::create();
            scene->addChild(m_bot, kBotZ);
        }
        if (m_bot && EntityMgr::instance()->getisFirstLogin() >= kAfterBossStep) {
            m_bot->removeFromParentAndCleanup(true);
            m_bot = nullptr;
            m_letGo = true;
        }
    }

    /// Once the boss's second mark is up the run has shown every mark it holds.
    static constexpr int kAfterBossStep = 8;
    static constexpr int kRunSceneTag = 1234;
    static constexpr int kBotZ = 100000;
    /// A run from this seed meets the first boss under the bot's flying.
    static constexpr long kRunSeed = 1767225600;

    NetworkUp m_host;
    FreshmanGuide* m_mark = nullptr;  // identity only
    std::vector<int> m_marks;
    unsigned m_frames = 0;
    autoplay::AutoplayBot* m_bot = nullptr;  // owned by the run scene
    bool m_letGo = false;
    int m_runs = 0;
};

}  // namespace

TEST_F(GuideOnline, ANewPlayerFollowsTheMarksFromTheDailyRewardIntoTheArena) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a whole first run takes too long instrumented; the guide's table test and "
                    "the other network tests cover the same code";
#endif
    // The game plays faster than real time; the server's clock keeps up with it.
    SkyServer server({"--clock-rate", "100"});
    ASSERT_TRUE(server.started());
    startScreenWorld(server.baseUrl(), SKY_TEST_RES_DIR);
    HostBridge::install(&m_host);
    EntityMgr* reg = EntityMgr::instance();
    reg->setMacAddress("guide-device");
    reg->setQudaoNum("0");
    LoadingProcedure* start = LoadingProcedure::create();
    kite::Scene* scene = kite::Scene::create();
    scene->addChild(start);
    kite::Director::getInstance()->runWithScene(scene);
    ASSERT_TRUE(pumpUntil([&] { return start->getResourcesLoaded(); }, 10));
    tapNode(start->getOnlineItem());

    // Bounded: twenty simulated minutes. While a request is on its way the frames follow real
    // time, so the server's replies come between them as they would.
    int otherTaps = 0;
    bool granted = false;
    const unsigned kFrames = 60 * 1200;
    net::HttpProxy* http = net::HttpProxy::instance();
    for (; m_frames < kFrames && reg->getisFirstLogin() != 20; ++m_frames) {
        kite::Director::getInstance()->mainLoop();
        fly();
        if (http->isBusy())
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        if (m_frames % 20 == 0)
            otherTaps += look();
        if (m_marks.empty() || m_marks.back() != reg->getisFirstLogin())
            m_marks.push_back(reg->getisFirstLogin());
        if (!granted && reg->getG_skyOptionLayer()) {
            // The arena's first entry card, where the last marks lead, costs 500 gold, more
            // than one short first run earns; the server gives a little.
            granted = true;
            const std::string uid = std::to_string(reg->getUserInfo().m_uid);
            ASSERT_EQ(server.admin({"grant", "--uid", uid, "--gold", "2000"}), 0);
        }
    }
    EXPECT_EQ(reg->getisFirstLogin(), 20) << "stopped at step " << reg->getisFirstLogin();
    // Every step in turn, the game-over screen's mark leading from 8 straight to 10.
    const std::vector<int> expected{0,  1,  2,  3,  4,  5,  6,  7,  8,  10,
                                    11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(m_marks, expected);
    // One run; the only taps off a mark are the collect, the declined relive offers and going
    // on from a pause.
    EXPECT_EQ(m_runs, 1);
    EXPECT_LE(otherTaps, 4);
    // In the arena's item shop, with the last mark on the start button.
    SkyOptionLayer* hub = reg->getG_skyOptionLayer();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(reg->LoginHwnd().getG_Ischallenging());
    EXPECT_TRUE(hub->getStartMenu()->isVisible());
    FreshmanGuide* last = findIn<FreshmanGuide>(hub);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getPosition(), kite::Vec2(690, 60));
}
