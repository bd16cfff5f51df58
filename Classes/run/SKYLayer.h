#pragma once
// The layer of a flight run. It builds the run (sky, craft, enemies, status bar, pet, skill,
// buttons), starts it when the craft's entry ends, and conducts what is not moment-to-moment
// play: pausing, the paid boosts, death and relives, the end of the run and its results.
#include <memory>
#include <string>

#include "kite/Layer.h"
#include "kite/Selectors.h"

namespace kite {
class Menu;
class MenuItemSprite;
class Scene;
class SpriteBatchNode;
}  // namespace kite

class ActorSprite;
class BackgroundLayer;
class RunPad;
class SkyPet;
class SkySkill;
class SkyStatus;

class SKYLayer : public kite::Layer {
public:
    static constexpr int kRunLayerTag = 12345;
    static constexpr int kWaitTag = 10086;
    static constexpr int kStartItemTag = 22222;
    static constexpr int kDeathItemTag = 33333;
    static constexpr unsigned kBulletCapacity = 29;
    static constexpr int kRechargeIdle = 100000010;

    /// A new scene holding one new run layer with the tag 12345.
    static kite::Scene* scene();
    static SKYLayer* create();
    SKYLayer();
    ~SKYLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Conducting the run.
    void gamePause(kite::Ref* sender = nullptr);
    void gameOver();
    void useWapenUp(kite::Ref* sender);
    void userWapenUpEnable(float dt);
    void useAddHp(kite::Ref* sender);
    void receiveServiceMsg(bool ok, int ret, int gold, int taskFinishID);
    void popuplayerSureBtnCallback(kite::Node* sender);
    void popuplayerCancelBtnCallback(kite::Node* sender);
    void sendrRechargeQuerySchedule(float dt);
    void setisBossPlayMusicFalseDelay(float seconds);
    void setisBossPlayMusicFalse(float dt);
    void guidUserToUseDaBaoDelay(float seconds);
    void guidUserToUseDaBao(float dt);
    void guidUserToUseSaleItemDelay(float seconds);
    void guidUserToUseSaleItem(float dt);
    void animationDown();

    // Death, relive and in-run items.
    void selectResume(kite::Ref* object);
    void selectToGemResume();
    void gemToResume();
    void itemToResume();
    void useItem2(kite::Ref* sender);
    void useItem3(kite::Ref* sender);
    void hideItem2Button(kite::Node* sender);
    void hideItem3Button(kite::Node* sender);
    void receiveUseItemMsg(kite::Ref* object);
    void popuplayerUseItemSureBtnCallback(kite::Node* sender);

    virtual int getuseReliveTimes() const { return m_useReliveTimes; }
    virtual void setuseReliveTimes(int v) { m_useReliveTimes = v; }

    /// Recharge polling: a purchase starts it; leaving the pause menu or the relive dialog
    /// leaves ten more queries when it is polling.
    void startRechargePolling() { m_rechargeQueryCount = 0; }
    void stopRechargePolling();
    /// The pause menu is gone again (its countdown ended); the next pause may open one.
    void pauseMenuClosed() { m_pauseMenuOpen = false; }
    /// The relive dialog was declined: the next gameOver ends the run.
    void clearReliving() { m_isReliving = false; }

    void keyBackClicked() override;

    // State other run objects and the tests read.
    kite::SpriteBatchNode* getBulletBatchNode() const { return m_bulletBatchNode; }
    bool getIsGameOver() const { return m_isGameOver; }
    bool getIsReliving() const { return m_isReliving; }
    int getRechargeQueryCount() const { return m_rechargeQueryCount; }
    int getReliveCount() const { return m_reliveCount; }
    int getBackdropIndex() const { return m_backdropIndex; }
    int getFinalCoins() const { return m_finalCoins; }
    int getFinalScore() const { return m_finalScore; }
    int getPendingItem() const { return m_pendingItem; }
    bool getDeathItemOffered() const { return m_deathItemOffered; }
    bool getIsPauseMenuOpen() const { return m_pauseMenuOpen; }
    bool getIsResultShown() const { return m_resultShown; }
    int getWapenUpCount() const { return m_wapenUpCount; }
    int getAddHpCount() const { return m_addHpCount; }
    kite::Menu* getPauseMenu() const { return m_pauseMenu; }
    kite::Menu* getItemMenu() const { return m_itemMenu; }
    kite::MenuItemSprite* getWapenUpItem() const { return m_wapenUpItem; }
    /// The game controller's and the keyboard's controls of this run.
    RunPad* getPad() const { return m_pad.get(); }
    /// The final coins and score after the pet's and lucky coin's bonuses.
    static int bonusCoins(int coins, int pet, int lucky);
    static int bonusScore(int score, int pet, int lucky);
    /// Pauses every object of the run (what a guide mark or the pause menu holds still).
    void pauseRunObjects(bool withPet);

private:
    void offlineOnly();
    int availableGems() const;
    kite::Node* showItemOffer(int tag, float y, const char* icon, const char* textKey,
                              kite::SEL_MenuHandler use, kite::SEL_CallFuncN runOut);
    void showGameOverScreen();
    void floatText(const std::string& text, const kite::Vec2& from, const kite::Vec2& to);
    void floatGemIcon(const kite::Vec2& from, const kite::Vec2& to);
    void askForGems();

    bool m_isGameOver = false;
    int m_finalCoins = 0;
    int m_finalScore = 0;
    int m_pendingItem = 0;
    bool m_isReliving = false;
    int m_rechargeQueryCount = kRechargeIdle;
    int m_wapenUpCount = 0;
    int m_addHpCount = 0;
    int m_useReliveTimes = 0;
    kite::SpriteBatchNode* m_bulletBatchNode = nullptr;
    kite::Size m_winSize;
    BackgroundLayer* m_backgroundLayer = nullptr;
    kite::Node* m_enemyManager = nullptr;
    ActorSprite* m_actorSprite = nullptr;
    SkyPet* m_skyPet = nullptr;
    SkyStatus* m_skyStatus = nullptr;
    SkySkill* m_skySkill = nullptr;
    kite::Menu* m_pauseMenu = nullptr;
    bool m_deathItemOffered = false;
    int m_reliveCount = 0;
    kite::Node* m_startItemNode = nullptr;
    kite::Node* m_deathItemNode = nullptr;
    kite::Menu* m_itemMenu = nullptr;
    kite::MenuItemSprite* m_wapenUpItem = nullptr;
    int m_backdropIndex = 0;
    bool m_pauseMenuOpen = false;
    bool m_resultShown = false;
    std::unique_ptr<RunPad> m_pad;
};
