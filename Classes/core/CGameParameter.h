#pragma once
// The player's progress as the game keeps it in memory, and its persistence in the engine's
// stored settings. Online the server's replies fill it; offline it is loaded and saved here.
#include "core/ItemInfo.h"

class CGameParameter {
public:
    static constexpr int kItemCount = 35;

    CGameParameter() = default;

    /// The starting entry of an actor, a pet or an airship: not owned, level 1.
    ItemInfo GetRoleInitInfo() const;
    ItemInfo GetPetInitInfo() const;
    ItemInfo GetAirShipInitInfo() const;
    /// Reads one entry; the first actor, pet and airship are owned from the start.
    ItemInfo GetItemInfo(int index) const;
    void SaveItemInfo(ItemInfo info, int index) const;
    /// Writes every stored field and the 35 entries, then flushes the store.
    void SaveGameData() const;
    /// Reads what SaveGameData writes, with the defaults of a fresh store.
    void GetGameData();

    int m_powerNumber = 0;
    int m_coinsNumber = 0;
    int m_gemNumber = 0;
    int m_gemsUsedInRun = 0;
    int m_maxDistance = 0;
    int m_maxScore = 0;
    int m_gameTime = 0;
    int m_currentActor = 0;
    int m_currentPet = 0;
    int m_currentAirship = 0;
    int m_huaFeiDian = 0;
    ItemInfo m_itemInfo[kItemCount] = {};
    bool m_soundState = true;
};
