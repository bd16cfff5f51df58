// The save data in the engine's stored settings: fresh defaults, round trips, bad files.
#include "AppFixture.h"
#include "core/CGameParameter.h"
#include "core/StoredKeys.h"

namespace {

using apptest::AppTest;

// Compares one item entry field by field; the index serves the failure message alone, to tell
// which slot of a loop went wrong.
void expectEntry(const ItemInfo& e, int type, bool buy, int level, int number, int index) {
    EXPECT_EQ(e.type, type) << "entry " << index;
    EXPECT_EQ(e.buy, buy) << "entry " << index;
    EXPECT_EQ(e.level, level) << "entry " << index;
    EXPECT_EQ(e.number, number) << "entry " << index;
}

TEST_F(AppTest, FreshStoreGivesTheStartingProgress) {
    CGameParameter p;
    p.GetGameData();
    EXPECT_EQ(p.m_powerNumber, 5);
    EXPECT_EQ(p.m_currentActor, 0);
    EXPECT_EQ(p.m_currentPet, 10);
    EXPECT_EQ(p.m_currentAirship, 20);
    EXPECT_EQ(p.m_coinsNumber, 0);
    EXPECT_EQ(p.m_gemNumber, 0);
    EXPECT_EQ(p.m_maxScore, 0);
    EXPECT_EQ(p.m_maxDistance, 0);
    EXPECT_FALSE(p.m_soundState);
    // Slots 0, 10 and 20 are the owned starters, of types 1, 2 and 3 at level 1. They match the
    // current actor, pet and airship checked above; the other slots are all zero.
    for (int i = 0; i < CGameParameter::kItemCount; ++i) {
        if (i == 0 || i == 10 || i == 20)
            expectEntry(p.m_itemInfo[i], i == 0 ? 1 : (i == 10 ? 2 : 3), true, 1, 0, i);
        else
            expectEntry(p.m_itemInfo[i], 0, false, 0, 0, i);
    }
}

TEST_F(AppTest, StoredZeroStaminaReadsAsFive) {
    // A stored 0 cannot be told from a missing value, so stamina saved as 0 comes back as 5 and
    // pet 0 as pet 10.
    kite::UserDefault::getInstance()->setIntegerForKey("PowerNumber", 0);
    kite::UserDefault::getInstance()->setIntegerForKey("CurrentPet", 0);
    CGameParameter p;
    p.GetGameData();
    EXPECT_EQ(p.m_powerNumber, 5);
    EXPECT_EQ(p.m_currentPet, 10);
}

TEST_F(AppTest, SaveThenLoadGivesEveryStoredFieldBack) {
    // The stored values differ from the fresh defaults, so a field that was not saved shows up.
    // The sound state is the exception, which is why it gets a second round with true at the end.
    CGameParameter saved;
    saved.m_powerNumber = 3;
    saved.m_coinsNumber = 12345;
    saved.m_gemNumber = 67;
    saved.m_gemsUsedInRun = 9;  // not stored
    saved.m_maxDistance = 4000;
    saved.m_maxScore = 98765;
    saved.m_gameTime = 11;
    saved.m_currentActor = 2;
    saved.m_currentPet = 12;
    saved.m_currentAirship = 23;
    saved.m_huaFeiDian = 50;  // not stored
    saved.m_soundState = false;
    // Each slot gets its own mix: slot 4 holds type 4, bought, level 5, number 12. Levels start at
    // 1 because a starter slot at level 0 would be read back as the default starter.
    for (int i = 0; i < CGameParameter::kItemCount; ++i)
        saved.m_itemInfo[i] = ItemInfo{i % 9, i % 2 == 0, i + 1, i * 3};
    saved.SaveGameData();

    // A fresh process: the store is read back from its file.
    kite::UserDefault::destroyInstance();
    CGameParameter loaded;
    loaded.GetGameData();
    EXPECT_EQ(loaded.m_powerNumber, 3);
    EXPECT_EQ(loaded.m_coinsNumber, 12345);
    EXPECT_EQ(loaded.m_gemNumber, 67);
    EXPECT_EQ(loaded.m_gemsUsedInRun, 0);
    EXPECT_EQ(loaded.m_maxDistance, 4000);
    EXPECT_EQ(loaded.m_maxScore, 98765);
    EXPECT_EQ(loaded.m_gameTime, 11);
    EXPECT_EQ(loaded.m_currentActor, 2);
    EXPECT_EQ(loaded.m_currentPet, 12);
    EXPECT_EQ(loaded.m_currentAirship, 23);
    EXPECT_EQ(loaded.m_huaFeiDian, 0);
    EXPECT_FALSE(loaded.m_soundState);
    for (int i = 0; i < CGameParameter::kItemCount; ++i)
        expectEntry(loaded.m_itemInfo[i], i % 9, i % 2 == 0, i + 1, i * 3, i);

    saved.m_soundState = true;
    saved.SaveGameData();
    // Loads into the same object, so the true has to replace the false it still holds from the
    // first load.
    loaded.GetGameData();
    EXPECT_TRUE(loaded.m_soundState);
}

TEST_F(AppTest, LevelZeroEntryOutsideTheStartersIsReadAsStored) {
    CGameParameter p;
    p.SaveItemInfo(ItemInfo{2, true, 0, 4}, 11);
    // Stored as not bought at level 0, yet slot 0 is read as bought at level 1. Slot 11 above
    // keeps its level 0, since that rule covers starters alone.
    p.SaveItemInfo(ItemInfo{1, false, 0, 0}, 0);
    const ItemInfo pet = p.GetItemInfo(11);
    expectEntry(pet, 2, true, 0, 4, 11);
    // The first actor with no level stored is the owned starter.
    expectEntry(p.GetItemInfo(0), 1, true, 1, 0, 0);
}

TEST_F(AppTest, StoredSettingsKeysHaveTheirDefaults) {
    EXPECT_EQ(storedkeys::defaultOf("isPlayMusic"), 1);
    EXPECT_EQ(storedkeys::defaultOf("isPlayEffects"), 1);
    EXPECT_EQ(storedkeys::defaultOf("MusicValue"), 0.5);
    EXPECT_EQ(storedkeys::defaultOf("SoundValue"), 0.5);
    EXPECT_EQ(storedkeys::defaultOf("isFirstLogin"), 1);
    EXPECT_EQ(storedkeys::defaultOf("distance"), 0);
}

TEST_F(AppTest, CorruptOrTruncatedSettingsStartFreshAndKeepTheFileAside) {
    const std::string cases[] = {
        std::string("PowerNumber=3\nCoinsNum"),  // cut in the middle of a line
        std::string("\x01\x02garbage\0\xff", 12),
    };
    // The second text is built with a length because it has a zero byte inside, where a plain C
    // string would end.
    for (const std::string& contents : cases) {
        // The store is dropped before the file is written, so that the next use has to read the
        // damaged contents.
        kite::UserDefault::destroyInstance();
        const auto file = m_writable / "settings.txt";
        apptest::writeFile(file, contents);
        clearLog();
        auto corrupt = expectErrors("is corrupt");
        CGameParameter p;
        p.GetGameData();
        // The first case holds a complete line PowerNumber=3, but stamina is still 5: one broken
        // line discards the whole file, not just that line.
        EXPECT_EQ(p.m_powerNumber, 5);
        EXPECT_EQ(p.m_currentPet, 10);
        EXPECT_EQ(countInLog("is corrupt"), 1) << m_log;
        // The copy set aside must match the damaged file byte for byte.
        EXPECT_EQ(apptest::readFile(m_writable / "settings.txt.corrupt"), contents);
        // The next save writes a clean file; the damaged one stays for inspection.
        p.SaveGameData();
        // Loads the saved file once more, which must now be read without falling back on the
        // damaged one.
        kite::UserDefault::destroyInstance();
        CGameParameter again;
        again.GetGameData();
        EXPECT_EQ(again.m_powerNumber, 5);
        // Removed so that the next case cannot pass on this case's copy.
        std::filesystem::remove(m_writable / "settings.txt.corrupt");
    }
}

}  // namespace
