#pragma once
// The arena lobby: the world ranking, the countdown to the three-day score reward and its
// claim button, the rules, the begin and back buttons and a scrolling tips line. The hub
// builds it once when it is built online and shows it in arena mode.
#include <string>

#include "kite/Layer.h"

namespace kite {
class LabelTTF;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace kite

class RankingView;

class AthleticsLayer : public kite::Layer {
public:
    static constexpr int kEntranceTag = 101;
    static constexpr int kEntranceZ = 92;
    static constexpr int kMenuPriority = -129;
    /// The first-run guide step that the begin button answers, and the step it leads to.
    static constexpr int kGuideStepBegin = 18;
    static constexpr int kClaimed = 20;

    static AthleticsLayer* create();
    AthleticsLayer();
    ~AthleticsLayer() override;
    bool init() override;
    void onEnter() override;
    /// The hub answers the Back key in arena mode; the lobby does nothing.
    void keyBackClicked() override {}

    // Buttons.
    void backBtnCallback(kite::Ref* sender);
    void challengeRecordBtnCallback(kite::Ref* sender);
    void scoreExchangeBtnCallback(kite::Ref* sender);
    void scoreLuckyBtnCallback(kite::Ref* sender);
    void acceptScore(kite::Ref* sender);
    void wordRankingBtnCallback(kite::Ref* sender);
    void myRankingBtnCallback(kite::Ref* sender);

    // Replies and notifications.
    void onRankDataReceived(kite::Ref* object);
    void acceptScoreCallBack(kite::Ref* object);
    void refashScore(kite::Ref* object);

    void updateTimeLeft(float dt);
    void changeTips(kite::Node* sender);
    /// "1:2:5" for 3725 seconds: hours, minutes and seconds without leading zeros.
    static std::string secondToString(int s);

    RankingView* getRankingView() const { return m_rankingView; }
    kite::MenuItemSprite* getAcceptBtn() const { return m_acceptBtn; }
    kite::LabelTTF* getTimeLabel() const { return m_timeLabel; }
    kite::LabelTTF* getScoreLabel() const { return m_scoreLabel; }
    int getSecondsLeft() const { return m_secondsLeft; }
    int getCachedScore() const { return m_cachedScore; }
    kite::Menu* getMenu() const { return m_menu; }
    kite::MenuItemSprite* getBeginItem() const { return m_beginItem; }
    kite::MenuItemSprite* getBackItem() const { return m_backItem; }
    kite::MenuItemSprite* getRulesItem() const { return m_rulesItem; }
    /// The text of the last claim's greeting (the dialog shows it without copying).
    const std::string& getClaimText() const { return m_claimText; }

private:
    void buildButtons();
    void buildRewardPanel();
    void refreshScoreLabel();

    kite::MenuItemSprite* m_acceptBtn = nullptr;
    kite::Sprite* m_panelBg = nullptr;
    RankingView* m_rankingView = nullptr;
    kite::MenuItemSprite* m_worldTab = nullptr;
    kite::MenuItemSprite* m_myTab = nullptr;
    kite::Menu* m_menu = nullptr;
    kite::MenuItemSprite* m_beginItem = nullptr;
    kite::MenuItemSprite* m_backItem = nullptr;
    kite::MenuItemSprite* m_rulesItem = nullptr;
    int m_secondsLeft = -1;
    int m_cachedScore = 0;
    kite::LabelTTF* m_timeLabel = nullptr;
    kite::LabelTTF* m_scoreLabel = nullptr;
    kite::LabelTTF* m_tipsLabel = nullptr;
    std::string m_claimText;
};
