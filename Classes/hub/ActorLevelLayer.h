#pragma once
// The modal panel on which the player raises an owned character's level: its current and
// next hit points and attack with their bars, its skill, and the price of the next level
// (gold up to level 30, then gems, online only). Online the server performs the upgrade,
// offline the save data does.
#include "kite/Layer.h"
#include "kite/Ref.h"

namespace kite {
class Animation;
class LabelAtlas;
class LabelTTF;
class Menu;
class ProgressTimer;
class Sprite;
}  // namespace kite

class ActorLevelLayer : public kite::Layer {
public:
    /// The tag and z-order of its own wait overlay.
    static constexpr int kWaitTag = 255;
    static constexpr int kWaitZ = 100;
    static constexpr int kTouchPriority = -140;
    static constexpr int kResultOk = 57;
    /// The last level paid in gold; each level above costs kGemPrice gems.
    static constexpr int kLastGoldLevel = 30;
    static constexpr int kGemPrice = 20;

    /// One character of the table.
    struct Actor {
        int maxLevel;
        int hp;
        int attack;
        float growth;
    };
    /// The row of a character 0 to 3, or null for any other value.
    static const Actor* actorOf(int actor);

    static ActorLevelLayer* createActorLevelLayer(int actor);
    ActorLevelLayer();
    ~ActorLevelLayer() override;
    bool initActorLevelLayer(int actor);

    void levelUpButton(kite::Ref* sender);
    void actorLevelUpRes(kite::Ref* object);
    /// The close button (not while an upgrade request is on its way).
    void CloseThis(kite::Ref* sender);
    void setHpBarRotate(int previousLevel);
    void setAttactBarRotate(int previousLevel);
    /// The gold price of the level after `level`.
    static int getLevelUpPrice(int level);
    /// The price of the next level and whether it is paid in gems.
    static int priceOf(int level, bool& gems);
    static float hpPercent(int level, int maxLevel);
    static float attackPercent(int level, int maxLevel);

    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;
    void touchMoved(kite::Touch* touch) override;
    void touchEnded(kite::Touch* touch) override;
    void touchCancelled(kite::Touch* touch) override;

    /// Whether an upgrade request is on its way.
    bool isWaiting() const;
    /// Upgrade requests sent and not yet answered.
    int getPendingCount() const { return m_pendingCount; }
    int getActorIndex() const { return m_actorIndex; }
    int getLevel() const;
    kite::Menu* getLevelUpMenu() const { return m_levelUpMenu; }
    kite::Menu* getCloseMenu() const { return m_closeMenu; }
    kite::LabelTTF* getLevelLabel() const { return m_levelLabel; }
    kite::LabelTTF* getPriceLabel() const { return m_priceLabel; }
    kite::Sprite* getPriceIcon() const { return m_priceIcon; }
    kite::LabelTTF* getMaxTip() const { return m_maxTip; }
    kite::LabelTTF* getHpLabel() const { return m_hpLabel; }
    kite::LabelTTF* getAttackLabel() const { return m_attackLabel; }
    kite::LabelAtlas* getNextHpLabel() const { return m_nextHpDigits; }
    kite::ProgressTimer* getHpBar() const { return m_hpBar; }
    kite::ProgressTimer* getAttackBar() const { return m_attackBar; }

private:
    void buildNext(const kite::Size& b);
    void buildRows(const kite::Size& b);
    kite::ProgressTimer* addBar(const kite::Vec2& at);
    void completeLevelUp();
    void showValues();
    void showMaximum();
    void forward(int phase, kite::Touch* touch);

    int m_actorIndex = 1;
    const Actor* m_actor = nullptr;
    int m_pendingCount = 0;
    kite::Sprite* m_panel = nullptr;
    kite::Menu* m_levelUpMenu = nullptr;
    kite::Menu* m_closeMenu = nullptr;
    bool m_levelUpTouched = false;
    bool m_closeTouched = false;
    kite::Sprite* m_priceIcon = nullptr;
    kite::LabelTTF* m_priceLabel = nullptr;
    kite::LabelTTF* m_maxLabel = nullptr;
    kite::LabelTTF* m_nextAttackText = nullptr;
    kite::LabelTTF* m_nextHpText = nullptr;
    kite::LabelAtlas* m_nextAttackDigits = nullptr;
    kite::LabelAtlas* m_nextHpDigits = nullptr;
    kite::LabelTTF* m_levelLabel = nullptr;
    kite::LabelTTF* m_attackLabel = nullptr;
    kite::LabelTTF* m_hpLabel = nullptr;
    kite::ProgressTimer* m_attackBar = nullptr;
    kite::ProgressTimer* m_hpBar = nullptr;
    kite::LabelTTF* m_maxTip = nullptr;
    kite::Sprite* m_levelUpEffect = nullptr;
    kite::RefPtr<kite::Animation> m_levelUpAnimation;
};
