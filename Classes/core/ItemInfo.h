#pragma once
// One owned-thing entry of the save data, by item index: 0 to 9 actors, 10 to 19 pets,
// 20 to 29 airships, 30 to 34 the pre-run items.
struct ItemInfo {
    int type = 0;  ///< 1 actor, 2 pet, 3 airship, 4 to 8 the five pre-run items
    bool buy = false;
    int level = 0;
    int number = 0;
};
