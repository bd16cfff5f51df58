#pragma once
// The six arena entry kinds in card order: what each costs, what its card shows and what a
// won match pays. The entrance checks the cost; the search view shows the reward.
#include <array>
#include <string>

class CGameParameter;

namespace arena {

enum class EntryCurrency { Gold, Points, Gems };

struct EntryKind {
    int kind;
    float x, y;  ///< the card's point on the entrance
    EntryCurrency currency;
    int cost;
    const char* shortKey;  ///< the message when the cost is not met
    const char* picture;
    const char* background;
    int amount;  ///< the reward shown after "hslkjl"
    const char* currencyKey;
    int score;  ///< the arena score shown after "hszsjf"
};

inline constexpr std::array<EntryKind, 6> kEntryKinds{{
    {1, 142, 325, EntryCurrency::Gold, 500, "notenoughgold", "500goldruchang.png", "newGoldBg.png",
     1500, "gold", 5},
    {2, 382, 325, EntryCurrency::Gold, 2000, "notenoughgold", "2000goldruchang.png",
     "newGoldBg.png", 6000, "gold", 30},
    {3, 142, 225, EntryCurrency::Points, 10, "notenoughhfd", "10huafeidianruchang.png",
     "newhuafeidianbg.png", 10, "hfd", 20},
    {4, 382, 225, EntryCurrency::Points, 40, "notenoughhfd", "50huafeidianruchang.png",
     "newhuafeidianbg.png", 40, "hfd", 30},
    {5, 142, 125, EntryCurrency::Gems, 20, "notenoughzs", "20zuanshienter.png", "newzuanshibg.png",
     20, "zs", 100},
    {6, 382, 125, EntryCurrency::Gems, 200, "notenoughzs", "200zuanshienter.png",
     "newzuanshibg.png", 200, "zs", 888},
}};

/// The kind's row, or null outside 1 to 6.
const EntryKind* entryKind(int kind);
/// Whether the save data holds the kind's cost.
bool affords(const EntryKind& entry, const CGameParameter& save);
/// "1500Gold  5Points": the reward line of the search view; empty outside 1 to 6.
std::string rewardText(int kind);

}  // namespace arena
