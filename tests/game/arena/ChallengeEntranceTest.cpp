// The entry choice: each kind at its exact cost goes on to the item shop with the arena flag
// set, one short shows its message; Back closes the entrance only when it is on top.
#include "arena/ArenaFixture.h"
#include "arena/ArenaTables.h"
#include "arena/ChallengeEntrance.h"

namespace {

class Entrance : public arenatest::ArenaTest {
protected:
    ChallengeEntrance* open(SkyOptionLayer* hub) {
        press(hub->getArenaMenu());
        pressItem(lobbyOf(hub)->getBeginItem());
        return dynamic_cast<ChallengeEntrance*>(hub->getChildByTag(AthleticsLayer::kEntranceTag));
    }
    static void setBalance(arena::EntryCurrency c, int amount) {
        save().m_coinsNumber = c == arena::EntryCurrency::Gold ? amount : 0;
        save().m_huaFeiDian = c == arena::EntryCurrency::Points ? amount : 0;
        save().m_gemNumber = c == arena::EntryCurrency::Gems ? amount : 0;
    }
};

TEST_F(Entrance, EachKindPassesAtItsExactCostAndNotOneShort) {
    SkyOptionLayer* hub = runOnlineHub();
    for (const arena::EntryKind& kind : arena::kEntryKinds) {
        ChallengeEntrance* entrance = open(hub);
        ASSERT_NE(entrance, nullptr) << kind.kind;
        setBalance(kind.currency, kind.cost - 1);
        kite::Node* card = entrance->getCardMenu()->getChildren()[size_t(kind.kind - 1)];
        pressItem(card);
        PromptLayer* message = childOf<PromptLayer>(entrance);
        ASSERT_NE(message, nullptr) << kind.kind;
        EXPECT_STREQ(message->getM_Tips(), kind.shortKey);
        EXPECT_FALSE(login().getG_Ischallenging());
        message->removeFromParent();

        setBalance(kind.currency, kind.cost);
        pressItem(card);
        EXPECT_EQ(hub->getChildByTag(AthleticsLayer::kEntranceTag), nullptr) << kind.kind;
        EXPECT_TRUE(login().getG_Ischallenging());
        EXPECT_EQ(login().getEntryTypeID(), kind.kind);
        EXPECT_EQ(stackTop(), STAGE_ITEM_SHOP);
        EXPECT_EQ(stackSize(), 3);  // hub, arena, item shop
        EXPECT_TRUE(hub->getStartMenu()->isVisible());
        // Back from the arena's item shop: arena mode again, on the same arena stage.
        kite::Director::getInstance()->handleBackKey();
        EXPECT_EQ(stackTop(), STAGE_ARENA);
        EXPECT_EQ(stackSize(), 2);
        EXPECT_TRUE(lobbyOf(hub)->isVisible());
        login().setG_Ischallenging(false);
    }
    // Kind 4 in the figures a player sees: 40 points pass, 39 do not.
    EXPECT_EQ(arena::entryKind(4)->cost, 40);
    EXPECT_EQ(arena::entryKind(7), nullptr);
}

TEST_F(Entrance, BackClosesItOnlyWhenItIsOnTop) {
    SkyOptionLayer* hub = runOnlineHub();
    ChallengeEntrance* entrance = open(hub);
    ASSERT_NE(entrance, nullptr);
    EntityMgr::instance()->getIntStack()->push(STAGE_PROMPT);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_NE(hub->getChildByTag(AthleticsLayer::kEntranceTag), nullptr);
    EntityMgr::instance()->getIntStack()->pop();
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(hub->getChildByTag(AthleticsLayer::kEntranceTag), nullptr);
    EXPECT_TRUE(lobbyOf(hub)->isVisible());
    EXPECT_EQ(stackTop(), STAGE_ARENA);
    EXPECT_EQ(stackSize(), 2);
}

TEST_F(Entrance, ItCoversTheHubsButtons) {
    SkyOptionLayer* hub = runOnlineHub();
    ASSERT_NE(open(hub), nullptr);
    // The selection row under the entrance takes no tap while it is open.
    hub->getSelectMenu()->setEnabled(true);
    tap(centreOf(hub->getSelectMenu()->getChildren().front()));
    EXPECT_EQ(stackTop(), STAGE_ARENA_ENTRANCE);
}

}  // namespace
