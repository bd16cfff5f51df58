// The registry, its stage stack, the player's record and the server client's fixed state.
#include "AppFixture.h"

namespace {

using apptest::AppTest;

// Twenty pushes fill the stack. One pop and one push fill it again with STAGE_MAIL on top, so a
// refused push that still overwrote the top would show as STAGE_PROMPT.
TEST(IntStack, RefusesThe21stPushAndKeepsItsContents) {
    IntStack stack(EntityMgr::kStageCapacity);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(stack.push(STAGE_HUB));
    ASSERT_TRUE(stack.pop());
    ASSERT_TRUE(stack.push(STAGE_MAIL));
    EXPECT_FALSE(stack.push(STAGE_PROMPT));
    EXPECT_EQ(stack.size(), 20);
    LayerStage top = STAGE_HUB;
    // Reading the top does not remove it: the pop below gets the same value, and just that pop
    // takes the size from 20 to 19.
    ASSERT_TRUE(stack.getStackTop(top));
    EXPECT_EQ(top, STAGE_MAIL);
    LayerStage popped = STAGE_HUB;
    ASSERT_TRUE(stack.pop(popped));
    EXPECT_EQ(popped, STAGE_MAIL);
    EXPECT_EQ(stack.size(), 19);
}

TEST(IntStack, EmptyStackFailsAndLeavesTheArgument) {
    IntStack stack(20);
    // A value other than the first stage, so that a failing call which reset its argument would be
    // noticed.
    LayerStage arg = STAGE_ARENA_SEARCH;
    EXPECT_FALSE(stack.pop());
    EXPECT_FALSE(stack.pop(arg));
    EXPECT_EQ(arg, STAGE_ARENA_SEARCH);
    EXPECT_FALSE(stack.getStackTop(arg));
    EXPECT_EQ(arg, STAGE_ARENA_SEARCH);
}

TEST(LayerStage, ValuesRunFrom30To42) {
    // These numbers are pinned, so adding or moving a stage in a way that shifts them fails here.
    EXPECT_EQ(STAGE_HUB, 30);
    EXPECT_EQ(STAGE_PROMPT, 39);
    EXPECT_EQ(STAGE_ARENA_SEARCH, 42);
}

TEST_F(AppTest, RegistryStartsWithItsDocumentedValues) {
    // Stored as false because the setting's default is on; the check of getSoundState then shows
    // that the stored value is used.
    kite::UserDefault::getInstance()->setBoolForKey("isPlayMusic", false);
    EntityMgr* r = EntityMgr::instance();
    EXPECT_EQ(EntityMgr::instance(), r);
    EXPECT_EQ(r->getVersion(), "1.0.0");
    EXPECT_EQ(r->getQudaoNum(), "0");
    EXPECT_TRUE(r->getIsNetWorkEnable());
    EXPECT_FALSE(r->getIsOnline());
    EXPECT_FALSE(r->getSoundState());  // read from the stored setting
    EXPECT_TRUE(r->getEffectState());  // its default
    EXPECT_EQ(r->getSimCardKind(), 0);
    EXPECT_EQ(r->getActorSprite(), nullptr);
    EXPECT_EQ(r->getSKYLayer(), nullptr);
    EXPECT_TRUE(r->getMacAddress().empty());
    ASSERT_NE(r->getIntStack(), nullptr);
    EXPECT_EQ(r->getIntStack()->capacity(), 20);
    EXPECT_EQ(r->getIntStack()->size(), 0);
    EXPECT_EQ(r->m_gameParameter.m_powerNumber, 0);
}

TEST_F(AppTest, GetUserInfoHandsOutACopy) {
    EntityMgr* r = EntityMgr::instance();
    UserInfo copy = r->getUserInfo();
    // Changes to the copy stay out of the registry until setUserInfo puts the whole record back.
    copy.m_uid = 77;
    copy.setId("pilot");
    EXPECT_EQ(r->getUserInfo().m_uid, 0);
    EXPECT_STREQ(r->getUserInfo().m_id, "");
    r->setUserInfo(copy);
    EXPECT_EQ(r->getUserInfo().m_uid, 77);
    EXPECT_STREQ(r->getUserInfo().m_id, "pilot");
}

TEST(UserInfo, LongTextsAreCutToTheirFields) {
    UserInfo info;
    // The field keeps 31 characters and its end mark; the token below keeps 34.
    info.setId(std::string(40, 'n'));
    EXPECT_EQ(std::string(info.m_id), std::string(31, 'n'));
    info.setUtoken(std::string(50, 't'));
    EXPECT_EQ(std::string(info.m_utoken), std::string(34, 't'));
    // A name of 10 three-byte characters (30 bytes) and one more: the 11th does not fit whole.
    std::string wide;
    for (int i = 0; i < 11; ++i)
        wide += "\xE5\xA4\xA9";
    // Eleven characters take 33 bytes. A plain cut at 31 would leave one stray byte of the last
    // character, so the text has to end at byte 30.
    info.setId(wide);
    EXPECT_EQ(std::string(info.m_id), wide.substr(0, 30));
}

TEST(Login, StartsWithItsFixedListsAndNoMatch) {
    Login login;
    EXPECT_FALSE(login.getG_Ischallenging());
    login.setG_Ischallenging(true);
    EXPECT_TRUE(login.getG_Ischallenging());
    EXPECT_EQ(login.m_lotteryPrizes, (std::vector<int>{1, 2, 3, 11, 12, 13, 30, 31, 32, 33, 34}));
    // An ASSERT, because the lines below index entries 3 and 9 and must not run on a shorter list.
    ASSERT_EQ(login.m_exchangeItems.size(), 10u);
    EXPECT_EQ(login.m_exchangeItems[3].m_itemSlot, 21);
    EXPECT_EQ(login.m_exchangeItems[3].m_price, 10000);
    EXPECT_EQ(login.m_exchangeItems[9].m_position, 10);
    EXPECT_TRUE(login.m_rankList.empty());
    UserAthleticsInfo opponent;
    opponent.m_uid = 9;
    opponent.setId("rival");
    login.setPK_player(opponent);
    // Like the user record, the opponent comes out as a copy: setting its m_uid to 10 leaves the
    // stored 9.
    UserAthleticsInfo copy = login.getPK_player();
    copy.m_uid = 10;
    EXPECT_EQ(login.getPK_player().m_uid, 9);
    EXPECT_STREQ(login.getPK_player().m_id, "rival");
}

}  // namespace
