// The first-run guide's whole chain as one table: for each step (1 to 19), the operation of the
// screen that raises its mark, the point, stage, radius and parent of the mark and the step that
// follows. The same operation at any other step raises nothing, steps 0 and 20 raise nothing
// anywhere, and a tap exactly on the circle's edge is swallowed while one inside it reaches
// the control beneath.
#include <json/json.h>

#include <functional>
#include <vector>

#include "arena/AthleticsLayer.h"
#include "hub/ActorLevelLayer.h"
#include "hub/BuyLayer.h"
#include "hub/EveryDayLoginReward.h"
#include "hub/HubFixture.h"
#include "hub/SetName.h"
#include "run/ActorSprite.h"
#include "run/FreshmanGuide.h"
#include "run/RunSetup.h"
#include "run/SKYGameOverLayer.h"
#include "run/SKYLayer.h"
#include "server/ReplyRecords.h"

namespace {

using kite::Node;
using kite::Vec2;

// The size in points that rows 4 and 5 scale by: 0.3 of W and 0.4 of H put the mark of step 4 at
// (256.2, 192).
constexpr float W = 854, H = 480;

EntityMgr* reg() {
    return EntityMgr::instance();
}

// Walks the tree depth first and appends to `out` without clearing it, parents before their
// children. A null node ends the walk, so it may be called with no scene running. Marks inside
// other marks are found too.
void marksUnder(Node* node, std::vector<FreshmanGuide*>& out) {
    if (!node)
        return;
    for (Node* child : node->getChildren()) {
        if (auto* mark = dynamic_cast<FreshmanGuide*>(child))
            out.push_back(mark);
        marksUnder(child, out);
    }
}

// Hub and OnlineHub differ only in the online flag, which build() sets before the hub is made. Run
// has no hub at all, so m_hub stays null there.
enum class Where { Hub, OnlineHub, Run };

class GuideChain;

// One link of the chain. The row is the test parameter, so it holds only plain values and a
// captureless operation; the fixture reaches `raise` as an argument.
struct Row {
    int step;
    Where where;
    /// The operation that raises the mark; returns the node the mark belongs to.
    std::function<Node*(GuideChain&)> raise;
    // Compared with the mark's position and also handed unchanged to tap(), so it has to be right
    // both in the parent's space and on the screen.
    Vec2 point;
    int stage;
    // The edge tap lands this far to the right of the point: for step 1 that is (625 + 50, 61) =
    // (675, 61).
    float radius;
    // Not simply step + 1: step 8 goes on to 10, as step 9 does, so the two are alternative ways
    // into the upgrade screen's step.
    int next;
    /// False where the mark lies over a dialog, whose buttons are served before any mark.
    bool swallowsOutside = true;
};

// Builds the scene for a row and offers the helpers its operations use. It is kept apart from
// GuideStep so that the tap test at the end can share it without a parameter.
class GuideChain : public hubtest::HubTest {
protected:
    /// Every mark in the running scene.
    static std::vector<FreshmanGuide*> marks() {
        std::vector<FreshmanGuide*> out;
        marksUnder(running(), out);
        return out;
    }

    /// The scene the operation needs, with the guide off.
    void build(Where where) {
        // The guide is switched off after prepareRun() but before the scene runs, so nothing the
        // run does on entering or in its first three steps can raise a mark and use up the step
        // under test.
        if (where == Where::Run) {
            runsetup::RunChoice c;
            c.lucky = 601;
            kite::Scene* scene = runsetup::prepareRun(c);
            reg()->setisFirstLogin(0);
            reg()->m_gameParameter.m_itemInfo[30].number = 1;
            kite::Director::getInstance()->runWithScene(scene);
            step(3);
            return;
        }
        // The stored player and the online flag have to be in place before runHub(), which builds
        // the hub from them. The guide goes off last, whatever step the loaded player had.
        storeReturningPlayer(5000, 5);
        reg()->setIsOnline(where == Where::OnlineHub);
        m_hub = runHub();
        reg()->setisFirstLogin(0);
    }

    /// Runs `make` with the guide off, so that a screen the operation needs raises nothing.
    template <class F>
    static auto quietly(F make) {
        // The step is put back before returning, so the caller's next action sees the step under
        // test again. `make` must return a value, which is passed on.
        const int was = reg()->getisFirstLogin();
        reg()->setisFirstLogin(0);
        auto made = make();
        reg()->setisFirstLogin(was);
        return made;
    }
    // Unlike row 10, which adds the screen openly to raise its mark, this one stands ready
    // silently and carries the hub's upgrade tag.
    ActorLevelLayer* upgradeScreen() {
        return quietly([this] {
            ActorLevelLayer* upgrade = ActorLevelLayer::createActorLevelLayer(0);
            m_hub->addChild(upgrade, 100, SkyOptionLayer::kUpgradeTag);
            return upgrade;
        });
    }
    // Built silently because opening the panel is itself the operation of step 14; row 15 also
    // runs at step 14 and would otherwise find that mark.
    SetName* namePanel() {
        return quietly([this] {
            SetName* panel = SetName::create();
            m_hub->addChild(panel, 1000);
            return panel;
        });
    }
    // Read from the registry on each call instead of being kept, so it is the layer of the scene
    // built last.
    static SKYLayer* runLayer() { return reg()->getSKYLayer(); }

    SkyOptionLayer* m_hub = nullptr;

public:
    /// The whole chain, step 1 to 19.
    static std::vector<Row> chain();
};

// The test calls each `raise` five times in one scene: at 0, at both neighbours, at 20 and then at
// its own step. An operation therefore has to work again on whatever its earlier calls left
// behind, such as screens still open on the hub.
std::vector<Row> GuideChain::chain() {
    return {
        {1, Where::OnlineHub,
         [](GuideChain& f) -> Node* {
             // The click sends the request and the reply is then delivered by hand, so no server
             // is needed. The mark belongs to the hub, not to the reward screen, hence the node
             // returned.
             EveryDayLoginReward* reward = EveryDayLoginReward::createWith(1);
             f.m_hub->addChild(reward, 99);
             reward->onClickBtn(nullptr);
             LoginInfo collected;
             collected.m_ok = true;
             collected.m_ret = EveryDayLoginReward::kRewardOk;
             reward->getLoginRewardDone(&collected);
             return f.m_hub;
         },
         Vec2(625, 61), 1, 50, 2},
        {2, Where::Hub,
         [](GuideChain& f) -> Node* {
             f.m_hub->wujingCallBack(nullptr);
             return f.m_hub;
         },
         Vec2(345, 250), 1, 20, 3},
        {3, Where::Hub,
         [](GuideChain& f) -> Node* {
             // The purchase reply goes straight into the handler with the values it expects for
             // this item. The handler gets no hub from here, yet the mark must end up on it.
             Json::Value reply;
             reply["ret"] = 30;
             reply["userInfo"]["buyItemsID"] = 13;
             reg()->LoginHwnd().onRequestBuyItem(true, reply, nullptr);
             return f.m_hub;
         },
         Vec2(688, 52), 1, 50, 4},
        {4, Where::Run,
         [](GuideChain&) -> Node* {
             runLayer()->animationDown();
             return runLayer();
         },
         Vec2(0.3f * W, 0.4f * H), 2, 50, 5},
        {5, Where::Run,
         [](GuideChain&) -> Node* {
             // What superGem() starts gets 70 steps to play out before the marks are counted; the
             // test itself adds only two more.
             reg()->getActorSprite()->superGem(1);
             step(70);
             return runLayer();
         },
         Vec2(0.6f * W, 0.5f * H), 3, 50, 6},
        {6, Where::Run,
         [](GuideChain&) -> Node* {
             runLayer()->guidUserToUseDaBao(0);
             return runLayer();
         },
         Vec2(90, 53), 4, 60, 7},
        {7, Where::Run,
         [](GuideChain&) -> Node* {
             runLayer()->guidUserToUseSaleItem(0);
             return runLayer();
         },
         Vec2(210, 53), 5, 40, 8},
        {8, Where::Run,
         [](GuideChain&) -> Node* {
             // The parent is the new result layer, not the run layer. Each call stacks another
             // one, so comparing parents also proves that the mark sits on the latest.
             SKYGameOverLayer* over = SKYGameOverLayer::create();
             runLayer()->addChild(over, 300);
             return over;
         },
         Vec2(516, 51), 1, 50, 10},
        {9, Where::Hub,
         [](GuideChain& f) -> Node* {
             BuyLayer* store = BuyLayer::BuyLayerWith(BuyLayer::kActor);
             f.m_hub->addChild(store, 90);
             return store;
         },
         Vec2(169, 100), 1, 50, 10},
        {10, Where::Hub,
         [](GuideChain& f) -> Node* {
             // Created without quietly(), since making and adding the screen is the very operation
             // that raises this mark.
             ActorLevelLayer* upgrade = ActorLevelLayer::createActorLevelLayer(0);
             f.m_hub->addChild(upgrade, 100);
             return upgrade;
         },
         Vec2(653, 99), 1, 50, 11},
        {11, Where::OnlineHub,
         [](GuideChain& f) -> Node* {
             // Opening the screen at step 10, this row's lower neighbour, would raise the mark of
             // row 10 and move the guide on, so it is opened with the guide off and only the
             // level-up runs at the step under test.
             ActorLevelLayer* upgrade = f.upgradeScreen();
             // Filled up again on each call, because the operation is repeated and every round has
             // to be able to pay for the upgrade.
             reg()->m_gameParameter.m_coinsNumber = 100000;
             upgrade->levelUpButton(nullptr);
             ActorLevelData result;
             result.m_ret = 1;
             upgrade->actorLevelUpRes(&result);
             return upgrade;
         },
         Vec2(143, 401), 1, 20, 12},
        {12, Where::Hub,
         [](GuideChain& f) -> Node* {
             // Closing the upgrade screen is what counts here. It is opened silently first, and
             // the step is back in force by the time it is removed.
             f.upgradeScreen()->removeFromParentAndCleanup(true);
             return f.m_hub;
         },
         Vec2(66, 36), 1, 20, 13},
        {13, Where::Hub,
         [](GuideChain& f) -> Node* {
             // Only the opening is silent. The removal below stays outside quietly(), as it is the
             // removal that has to raise the mark.
             BuyLayer* store = quietly([&f] {
                 BuyLayer* s = BuyLayer::BuyLayerWith(BuyLayer::kActor);
                 f.m_hub->addChild(s, 90);
                 return s;
             });
             store->removeFromParentAndCleanup(true);
             return f.m_hub;
         },
         Vec2(776, 59), 1, 50, 14},
        {14, Where::Hub,
         [](GuideChain& f) -> Node* {
             // Opened openly, in contrast to namePanel(): showing the panel is the operation.
             SetName* panel = SetName::create();
             f.m_hub->addChild(panel, 1000);
             return panel;
         },
         Vec2(428, 169), 1, 50, 15},
        {15, Where::Hub,
         [](GuideChain& f) -> Node* {
             f.namePanel()->editBoxEditingDidEnd(nullptr);
             return f.m_hub;
         },
         Vec2(430, 88), 1, 50, 16},
        {16, Where::Hub,
         [](GuideChain& f) -> Node* {
             // The name has to be in the box before the button is pressed, and the accepting reply
             // comes after the press, in the order a player would cause them. The mark lies on the
             // panel itself, so this row leaves out the edge tap.
             SetName* panel = f.namePanel();
             panel->getNameBox()->setText("Wren");
             panel->registerBtnCallback(nullptr);
             DuihuafeiData accepted;
             accepted.m_ok = true;
             accepted.m_ret = 72;
             panel->onDuihuafeiDone(&accepted);
             return panel;
         },
         Vec2(555, 128), 1, 30, 17, false},
        {17, Where::Hub,
         [](GuideChain& f) -> Node* {
             f.namePanel()->popuplayerSureBtnCallback(nullptr);
             return f.m_hub;
         },
         Vec2(755, 38), 1, 30, 18},
        {18, Where::OnlineHub,
         [](GuideChain& f) -> Node* {
             // A missing lobby leaves the pointer null and the operation does nothing, so the test
             // then fails on the count of marks and does not crash.
             auto* lobby = dynamic_cast<AthleticsLayer*>(
                 f.m_hub->getChildByTag(SkyOptionLayer::kArenaLobbyTag));
             // An entrance opened by an earlier call is still on the hub; it is removed first so
             // that the button opens a new one each time.
             if (Node* entrance = f.m_hub->getChildByTag(AthleticsLayer::kEntranceTag))
                 entrance->removeFromParentAndCleanup(true);
             if (lobby)
                 lobby->scoreExchangeBtnCallback(nullptr);
             return f.m_hub;
         },
         Vec2(136, 323), 1, 50, 19},
        {19, Where::Hub,
         [](GuideChain& f) -> Node* {
             f.m_hub->toItem(nullptr);
             return f.m_hub;
         },
         Vec2(690, 60), 1, 50, 20},
    };
}

class GuideStep : public GuideChain, public ::testing::WithParamInterface<Row> {};

// The silent calls come first and the real one last, in the same scene. A mark raised too early
// would be caught at once, and anything left over from the silent calls would spoil the count of
// exactly one.
TEST_P(GuideStep, RaisesItsOneMarkAndOnlyAtItsStep) {
    const Row& row = GetParam();
    build(row.where);
    // Steps 0 and 20 (the guide off or over) and the neighbours raise nothing.
    for (int other : {0, row.step - 1, row.step + 1, 20}) {
        // Set anew before each call. For step 1 the list is 0, 0, 2, 20 and for step 19 it is 0,
        // 18, 20, 20; the repeats do no harm.
        reg()->setisFirstLogin(other);
        row.raise(*this);
        step(2);
        EXPECT_TRUE(marks().empty()) << "at step " << other;
        // An operation out of turn must leave the guide's step alone as well, or the chain would
        // skip a link without showing anything.
        EXPECT_EQ(reg()->getisFirstLogin(), other);
    }
    reg()->setisFirstLogin(row.step);
    Node* parent = row.raise(*this);
    step(2);
    const std::vector<FreshmanGuide*> shown = marks();
    ASSERT_EQ(shown.size(), 1u);
    FreshmanGuide* mark = shown.front();
    // The step moves on when the mark is shown, not when it is tapped, so `next` is already stored
    // here.
    EXPECT_EQ(reg()->getisFirstLogin(), row.next);
    EXPECT_EQ(mark->getParent(), parent);
    EXPECT_EQ(mark->getZOrder(), 9999);
    EXPECT_EQ(mark->getPosition(), row.point);
    EXPECT_EQ(mark->getguideStage(), row.stage);
    EXPECT_FLOAT_EQ(mark->getRadius(), row.radius);
    if (!row.swallowsOutside)
        return;
    // Exactly on the edge: swallowed, the mark stays.
    tap(row.point + Vec2(row.radius, 0));
    // The mark is still up and the step has not moved, so the tap neither closed the mark nor set
    // off a further link of the chain.
    EXPECT_EQ(marks().size(), 1u);
    EXPECT_EQ(reg()->getisFirstLogin(), row.next);
}

// The rows are produced while the tests are registered, before a fixture exists, which is why
// chain() is static and its operations take the fixture later.
INSTANTIATE_TEST_SUITE_P(TheWholeChain, GuideStep, ::testing::ValuesIn(GuideChain::chain()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return "Step" + std::to_string(info.param.step);
                         });

TEST_F(GuideChain, ATapInsideAMarkReachesTheControlBelowIt) {
    // The arena's mark lies over the first entry card; the card, once pressed, opens the item
    // shop, which raises the last mark.
    build(Where::OnlineHub);
    reg()->m_gameParameter.m_coinsNumber = 5000;
    reg()->setisFirstLogin(18);
    auto* lobby =
        dynamic_cast<AthleticsLayer*>(m_hub->getChildByTag(SkyOptionLayer::kArenaLobbyTag));
    ASSERT_NE(lobby, nullptr);
    lobby->scoreExchangeBtnCallback(nullptr);
    step();
    ASSERT_EQ(marks().size(), 1u);
    ASSERT_NE(m_hub->getChildByTag(AthleticsLayer::kEntranceTag), nullptr);
    // Off the centre (136, 323) by 4 and 3, so 5 points away and well inside the radius of 50.
    tap(Vec2(140, 320));
    EXPECT_EQ(m_hub->getChildByTag(AthleticsLayer::kEntranceTag), nullptr);
    EXPECT_EQ(stackTop(), STAGE_ITEM_SHOP);
    // Two links in one tap: showing the arena's mark moved the guide from 18 to 19, and the shop
    // opened by the card then raised the last mark and moved it to 20.
    EXPECT_EQ(reg()->getisFirstLogin(), 20);
    const std::vector<FreshmanGuide*> shown = marks();
    // One mark in all, so the arena's own mark went away with the tap.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->getPosition(), Vec2(690, 60));
}

}  // namespace
