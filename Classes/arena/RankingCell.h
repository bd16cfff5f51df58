#pragma once
// One row of the arena ranking: the medal or rank number, the name, the best arena record,
// the character's head and level, the pet and the airship. A row made for one entry is
// filled again for another when the table reuses it; both go through one fill routine.
#include "kite/Node.h"

namespace kite {
class LabelAtlas;
class LabelTTF;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace kite

class UserAthleticsInfo;

class RankingCell : public kite::Node {
public:
    static constexpr float kWidth = 440;
    static constexpr float kHeight = 75;

    /// A row for entry `index` of the list the view of `kind` shows.
    static RankingCell* ceateWithIndex(int index, int kind);
    bool initWithIndex(int index);
    /// Shows entry `index` in this (reused) row.
    void initAgain(int index);
    /// The challenge button: the row's player becomes the opponent and the item shop opens.
    void challenge(kite::Ref* sender);

    int getIndex() const { return m_index; }
    kite::Sprite* getMedal() const { return m_medal; }
    kite::Sprite* getBackground() const { return m_background; }
    kite::LabelAtlas* getRankNumber() const { return m_rankNumber; }
    kite::LabelTTF* getNameLabel() const { return m_nameLabel; }
    kite::Sprite* getHead() const { return m_head; }
    kite::Sprite* getPet() const { return m_pet; }
    kite::LabelAtlas* getLevelNumber() const { return m_levelNumber; }
    kite::LabelAtlas* getRecordNumber() const { return m_recordNumber; }
    kite::Menu* getChallengeMenu() const { return m_challengeMenu; }

private:
    /// Fills every picture and number of the row from entry `index`.
    void fill(int index);
    /// The entry the row shows, or null when the index is outside the list.
    const UserAthleticsInfo* entry() const;

    kite::Sprite* m_medal = nullptr;
    kite::Sprite* m_background = nullptr;
    kite::LabelAtlas* m_rankNumber = nullptr;
    kite::LabelTTF* m_nameLabel = nullptr;
    kite::Sprite* m_head = nullptr;
    kite::Sprite* m_pet = nullptr;
    kite::LabelAtlas* m_levelNumber = nullptr;
    kite::LabelAtlas* m_recordNumber = nullptr;
    kite::Menu* m_challengeMenu = nullptr;
    kite::MenuItemSprite* m_challengeBtn = nullptr;
    int m_index = 0;
    int m_kind = 1;
};
