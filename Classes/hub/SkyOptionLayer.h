#pragma once
// The hub between runs: the currencies and the stamina row at the top, the chosen character,
// pet and airship in the middle, and the buttons to every other menu. It switches between a
// home mode, a pre-run item-shop mode and an arena mode, keeps the stamina countdown, draws
// lucky coins, and starts a run through the loading screen.
#include <string>
#include <vector>

#include "kite/Layer.h"

namespace kite {
class LabelAtlas;
class LabelTTF;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace kite

class ItemBuyLayer;
class SearchPanel;

class SkyOptionLayer : public kite::Layer {
public:
    // Tags and z-orders other screens rely on.
    static constexpr int kWaitTag = 10086;
    static constexpr int kStoreTag = 6666;
    static constexpr int kStoreZ = 200;
    static constexpr int kUpgradeTag = 564;
    static constexpr int kLuckyCoinTag = 128;
    static constexpr int kLuckyLabelTag = 129;
    static constexpr int kExitQuestionTag = 321;
    static constexpr int kArenaLobbyTag = 100;
    /// The unbuilt start-up layer that takes the hub online.
    static constexpr int kGoOnlineTag = 4501;
    static constexpr int kPlusMenuPriority = -931;
    static constexpr int kSetNameZ = 99;
    static constexpr int kSettingZ = 999;
    static constexpr int kTaskZ = 999;
    static constexpr int kPhoneCreditZ = 11199;
    static constexpr int kMailZ = 100000;
    /// `m_powerTime` and `m_luckyType` when the hub is built.
    static constexpr int kPowerTimeUnset = 601;
    static constexpr int kLuckyNone = 601;
    /// Seconds one stamina point takes.
    static constexpr int kSecondsPerPoint = 600;
    static constexpr int kMaxShownPower = 5;

    static SkyOptionLayer* create();
    SkyOptionLayer();
    ~SkyOptionLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;
    void keyBackClicked() override;
    /// Closes the upgrade screen (child 564) if one is open; false when there is none.
    bool closeUpgradeScreen();

    // Buttons.
    void toSelectActor(kite::Ref* sender);
    void toSelectPet(kite::Ref* sender);
    void toSelectAirship(kite::Ref* sender);
    void addPower(kite::Ref* sender);
    void addCoins(kite::Ref* sender);
    void addGem(kite::Ref* sender);
    void toStore(kite::Ref* sender);
    void toEmail(kite::Ref* sender);
    void dailyMission(kite::Ref* sender);
    void gainhuafei(kite::Ref* sender);
    void settingCallback(kite::Ref* sender);
    void feedBackCallBack(kite::Ref* sender);
    void wujingCallBack(kite::Ref* sender);
    void challenge(kite::Ref* sender);
    void preStartGame(kite::Ref* sender);

    // Modes.
    void toItem(kite::Ref* sender);
    void backPre(kite::Ref* sender);
    void backFromAthletics(kite::Ref* sender);
    void setThreeBtn(int layout);
    void startGame();

    // Server replies (reached through the registry).
    void receiveServiceStartGameMsg(bool ok, int ret, int tili, int remain);
    void receiveGetTiliMsg(bool ok, int ret, int tili, int remain);
    void showTips(const char* key);

    // Stamina, currencies and the rest of the top bar.
    void RefshPowerStatus();
    void refrshPowerNumber(kite::Ref* object);
    void reduceTimeToAddPower(float dt);
    void refrshCoinsAndGem(kite::Ref* object = nullptr);
    void SlectMenuEnable(kite::Ref* object);
    void showLackCoinsTips(kite::Ref* object);
    void buyLuckyCoins(kite::Ref* object);
    const char* getLuckyCoinsExp();
    void refashEmailCountNumber();
    void showTipsNetconnectOnly();
    void rechargeQueryCallBack(kite::Ref* object);
    void jjcStartGameFromService(kite::Ref* object);
    void createSearchView();
    void doAfterGetData();
    void playBtnClickEffect(kite::Ref* object);
    void addCoinsPowerGemLight(float dt);
    void actionDown(kite::Node* sender);
    kite::Sprite* addSpriteWith(const char* frame, const kite::Vec2& point, int z);

    // Question call-backs.
    void sureExitGame(kite::Node* sender);
    void sureGoOnline(kite::Node* sender);
    void sureAddCoins(kite::Node* sender);
    void sureAddGem(kite::Node* sender);

    /// The lucky kind of a draw r in 0 to 999.
    static int luckyKindOf(int r);
    /// The countdown text of t seconds ("10:00").
    static std::string countdownText(int t);

    // What the tests and the other screens read.
    int getPowerTime() const { return m_powerTime; }
    void setPowerTime(int t) { m_powerTime = t; }
    int getM_luckyType() const { return m_luckyType; }
    kite::Sprite* getLastPower() const { return m_lastPower; }
    kite::Sprite* getPowerFill() const { return m_powerFill; }
    kite::LabelTTF* getCountdownLabel() const { return m_countdownLabel; }
    kite::LabelTTF* getSurplusLabel() const { return m_surplusLabel; }
    kite::Sprite* getFullMark() const { return m_fullMark; }
    kite::LabelAtlas* getCoinsLabel() const { return m_coinsLabel; }
    kite::LabelAtlas* getGemLabel() const { return m_gemLabel; }
    kite::LabelAtlas* getHuafeiLabel() const { return m_huafeiLabel; }
    kite::Menu* getStartMenu() const { return m_startMenu; }
    kite::Menu* getWujingMenu() const { return m_wujingMenu; }
    kite::Menu* getSelectMenu() const { return m_selectMenu; }
    kite::Menu* getBottomMenu() const { return m_bottomMenu; }
    kite::Menu* getArenaMenu() const { return m_arenaMenu; }
    kite::Menu* getFeedbackMenu() const { return m_feedbackMenu; }
    kite::LabelTTF* getMailLabel() const { return m_mailLabel; }
    int getLitPowerCount() const { return m_litPoints; }
    /// A start request waits for the server's answer.
    bool getStartPending() const { return m_startPending; }
    ItemBuyLayer* getItemShop() const { return m_itemShop; }
    SearchPanel* getSearchView() const { return m_searchView; }
    kite::Node* getAthleticsLayer() const { return m_athleticsLayer; }

private:
    void buildLayout();
    void buildTopBar();
    void buildMenus();
    void buildCharacters();
    void addPowerSlots();
    void openBuyLayer(int kind, bool replaceOpen);
    void showHome();
    void showLuckyCoin(bool visible);
    void showMailCounter();
    void playStartAnimation();
    /// The run starts once the last lit point has flown to the start button and `wait`
    /// seconds more have passed (without a point after the flight's time alone).
    void handOver(float wait);
    void clickSound();
    float slotX(int i) const;
    void setFillFraction(int t);
    void addQuestion(const char* key, kite::SEL_CallFuncN sure, int tag = kite::kInvalidTag);

    int m_powerTime = kPowerTimeUnset;
    int m_luckyType = kLuckyNone;
    kite::Size m_winSize;
    kite::Sprite* m_powerFill = nullptr;
    kite::Sprite* m_lastPower = nullptr;
    kite::Size m_pointSize;
    kite::Rect m_fillRect;
    int m_litPoints = 0;
    bool m_startAnimating = false;
    bool m_startPending = false;
    std::vector<kite::Sprite*> m_powerPoints;

    kite::Menu* m_arenaMenu = nullptr;
    kite::Menu* m_feedbackMenu = nullptr;
    kite::Sprite* m_bottomBar = nullptr;
    kite::Menu* m_bottomMenu = nullptr;
    kite::Menu* m_startMenu = nullptr;
    kite::Menu* m_wujingMenu = nullptr;
    kite::Menu* m_selectMenu = nullptr;
    std::vector<kite::MenuItemSprite*> m_selectItems;
    kite::LabelTTF* m_countdownLabel = nullptr;
    kite::LabelTTF* m_surplusLabel = nullptr;
    kite::Sprite* m_fullMark = nullptr;
    kite::Menu* m_addPowerMenu = nullptr;
    kite::Menu* m_addCoinsMenu = nullptr;
    kite::Menu* m_addGemMenu = nullptr;
    kite::LabelAtlas* m_coinsLabel = nullptr;
    kite::LabelAtlas* m_gemLabel = nullptr;
    kite::LabelAtlas* m_huafeiLabel = nullptr;
    kite::Sprite* m_airship = nullptr;
    kite::Sprite* m_actor = nullptr;
    kite::Sprite* m_pet = nullptr;
    ItemBuyLayer* m_itemShop = nullptr;
    kite::Node* m_athleticsLayer = nullptr;
    kite::Sprite* m_mailBack = nullptr;
    kite::LabelTTF* m_mailLabel = nullptr;
    SearchPanel* m_searchView = nullptr;
};
