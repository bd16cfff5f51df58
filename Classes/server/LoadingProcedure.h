#pragma once
// The first scene's layer: it loads the shared sprite sheets one per frame while a bar fills,
// then offers offline and online play. Offline it sets up or loads the save data and opens
// the hub; online it logs the device in and opens the hub once the configuration arrives.
// The hub also makes one without building it, to go online later.
#include <string>
#include <vector>

#include "kite/Layer.h"

namespace kite {
class Menu;
class MenuItemSprite;
class ProgressTimer;
class Sprite;
}  // namespace kite
class PromptLayer;

class LoadingProcedure : public kite::Layer {
public:
    static constexpr int kTipsTag = 689;
    static constexpr int kWaitTag = 10086;
    static constexpr int kLoginRetry = 1;
    static constexpr int kConfigRetry = 2;

    /// Constructs and builds (the first scene's layer).
    static LoadingProcedure* create();
    /// Constructs only: the flags clear, the sheet list set and the replies observed.
    LoadingProcedure();
    ~LoadingProcedure() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;
    void keyBackClicked() override;

    void onlineBtnCallback(kite::Ref* sender);
    void offlineBtnCallback(kite::Ref* sender);
    void onLoginDone(kite::Ref* object);
    void getConfigInfoDone(kite::Ref* object);
    void getNoticeDone(kite::Ref* object);
    void popuplayerSureBtnCallback(kite::Node* sender);
    void popuplayerCancelBtnCallback(kite::Node* sender);
    void popuplayerSureExitGameBtnCallback(kite::Node* sender);
    void popuplayerSureExitGameCancelBtnCallback(kite::Node* sender);
    void showTips();
    void showTipsDone(kite::Node* sender);
    void touchStartGame();
    /// One frame of loading; run every frame after building.
    void loadStep(float dt);

    /// The offline start without the hub: a first start makes a new player's save data, a
    /// later one loads the stored one.
    static void prepareOfflinePlay();

    const std::vector<std::string>& getSheetList() const { return m_sheetList; }
    float getSheetsLoaded() const { return m_sheetsLoaded; }
    bool getResourcesLoaded() const { return m_resourcesLoaded; }
    int getLoginState() const { return m_loginState; }
    /// A login or configuration request of this layer waits for its reply.
    bool getRequestPending() const { return m_requestPending; }
    kite::Menu* getModeMenu() const { return m_modeMenu; }
    kite::MenuItemSprite* getOfflineItem() const { return m_offlineItem; }
    kite::MenuItemSprite* getOnlineItem() const { return m_onlineItem; }
    kite::ProgressTimer* getProgressBar() const { return m_progressBar; }
    kite::Sprite* getCaption() const { return m_caption; }

private:
    /// A connection-error question whose OK repeats the failed step.
    PromptLayer* retryQuestion(const char* key);

    /// Sends the step that m_loginState names (the login, or the configuration after it).
    void sendStep();

    int m_loginDays = 0;
    // Also right for the hub's unbuilt layer: its retry resends the login.
    int m_loginState = kLoginRetry;
    bool m_requestPending = false;
    kite::ProgressTimer* m_progressBar = nullptr;
    kite::Menu* m_modeMenu = nullptr;
    kite::Sprite* m_progressBg = nullptr;
    bool m_configDone = false;
    bool m_resourcesLoaded = false;
    bool m_noticeDone = false;
    kite::Sprite* m_caption = nullptr;
    std::vector<std::string> m_sheetList;
    float m_sheetsLoaded = 0;
    kite::MenuItemSprite* m_offlineItem = nullptr;
    kite::MenuItemSprite* m_onlineItem = nullptr;
};
