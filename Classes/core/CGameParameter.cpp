/*
 * Copies the player's progress between the fields of CGameParameter and the engine's key-value
 * store. Loading and saving walk the same integer table and the same item indices, so both
 * directions use identical keys. An entry's level also tells whether it was ever stored: level 0
 * at index 0, 10 or 20 gives an owned starting entry instead of the stored values. SaveItemInfo
 * does not flush on its own; SaveGameData does so once at the end.
 */
#include "core/CGameParameter.h"

#include <array>
#include <cstdio>

#include "core/StoredKeys.h"
#include "kite/UserDefault.h"

namespace {

using namespace storedkeys;

/// An integer field of the save data, its key and the value a stored 0 (or nothing) reads as.
struct IntField {
    const char* key;
    // A pointer to member, so that one loop can read or write the field of any instance through
    // this->*f.field.
    int CGameParameter::*field;
    int whenZero;
};

// In the order SaveGameData writes them.
constexpr std::array<IntField, 9> kIntFields{{
    {kPowerNumber, &CGameParameter::m_powerNumber, 5},
    {kCoinsNumber, &CGameParameter::m_coinsNumber, 0},
    {kMaxDistance, &CGameParameter::m_maxDistance, 0},
    {kMaxScore, &CGameParameter::m_maxScore, 0},
    {kGameTime, &CGameParameter::m_gameTime, 0},
    {kGemNumber, &CGameParameter::m_gemNumber, 0},
    {kCurrentActor, &CGameParameter::m_currentActor, 0},
    {kCurrentPet, &CGameParameter::m_currentPet, 10},
    {kCurrentAirship, &CGameParameter::m_currentAirship, 20},
}};

// Formats the four keys of one item index. The pointers passed to the store stay valid only while
// this object lives, and snprintf cuts off a key longer than 23 characters.
struct ItemKeys {
    char type[24], buy[24], level[24], number[24];
    explicit ItemKeys(int index) {
        std::snprintf(type, sizeof type, kTypePattern, index);
        std::snprintf(buy, sizeof buy, kBuyPattern, index);
        std::snprintf(level, sizeof level, kLevelPattern, index);
        std::snprintf(number, sizeof number, kNumberPattern, index);
    }
};

ItemInfo startingEntry(int type) {
    ItemInfo info;
    info.type = type;
    info.buy = false;
    info.level = 1;
    info.number = 0;
    return info;
}

}  // namespace

ItemInfo CGameParameter::GetRoleInitInfo() const {
    return startingEntry(1);
}

ItemInfo CGameParameter::GetPetInitInfo() const {
    return startingEntry(2);
}

ItemInfo CGameParameter::GetAirShipInitInfo() const {
    return startingEntry(3);
}

ItemInfo CGameParameter::GetItemInfo(int index) const {
    kite::UserDefault* store = kite::UserDefault::getInstance();
    const ItemKeys keys(index);
    const int level = store->getIntegerForKey(keys.level, 0);
    // Starting entries have level 1, so level 0 here means nothing was saved yet. Other indices
    // with level 0 are read as stored, which in an empty store gives an entry that is not owned.
    if (level == 0 && (index == 0 || index == 10 || index == 20)) {
        ItemInfo info = index == 0 ? GetRoleInitInfo()
                                   : (index == 10 ? GetPetInitInfo() : GetAirShipInitInfo());
        info.buy = true;
        return info;
    }
    ItemInfo info;
    info.buy = store->getBoolForKey(keys.buy, false);
    info.level = level;
    info.number = store->getIntegerForKey(keys.number, 0);
    info.type = store->getIntegerForKey(keys.type, 0);
    return info;
}

void CGameParameter::SaveItemInfo(ItemInfo info, int index) const {
    kite::UserDefault* store = kite::UserDefault::getInstance();
    const ItemKeys keys(index);
    store->setBoolForKey(keys.buy, info.buy);
    store->setIntegerForKey(keys.level, info.level);
    store->setIntegerForKey(keys.number, info.number);
    store->setIntegerForKey(keys.type, info.type);
}

void CGameParameter::SaveGameData() const {
    kite::UserDefault* store = kite::UserDefault::getInstance();
    store->setBoolForKey(kSoundState, m_soundState);
    for (const IntField& f : kIntFields)
        store->setIntegerForKey(f.key, this->*f.field);
    for (int i = 0; i < kItemCount; ++i)
        SaveItemInfo(m_itemInfo[i], i);
    // One flush covers all 150 values: 1 flag, 9 integers and 35 entries of 4 values.
    store->flush();
}

void CGameParameter::GetGameData() {
    kite::UserDefault* store = kite::UserDefault::getInstance();
    m_soundState = store->getBoolForKey(kSoundState, false);
    for (const IntField& f : kIntFields) {
        const int value = store->getIntegerForKey(f.key, 0);
        // A missing key and a saved 0 both arrive as 0: power then becomes 5 and the pet 10, the
        // first pet's index, while coins stay 0.
        this->*f.field = value == 0 ? f.whenZero : value;
    }
    for (int i = 0; i < kItemCount; ++i)
        m_itemInfo[i] = GetItemInfo(i);
}
