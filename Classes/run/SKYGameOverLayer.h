#pragma once
// The result screen of a normal run. Built, it settles the run into the save data: the coins
// with the pet's and lucky coin's bonuses join the gold, the gems booked during the run are
// taken off and a new best score is kept. Then it presents score, coins, distance and best
// with pop-ins and fireworks, and leads back to the hub (or straight to the upgrade screen).
#include <array>
#include <string>

#include "kite/Layer.h"

namespace kite {
class LabelAtlas;
class Menu;
class MenuItemSprite;
class ParticleSystem;
}  // namespace kite

class SKYGameOverLayer : public kite::LayerColor {
public:
    static constexpr int kStarsTag = 100;
    static constexpr int kTouchPriority = -129;
    static constexpr int kMenuPriority = -230;

    static SKYGameOverLayer* create();
    bool init() override;

    /// The run layer hands over the status bar's score and the distance; the screen reads both
    /// from the run's objects itself, so the two values are not used.
    void setGameEndDate(int score, int distance);
    /// The settlement into the save data (run once, when the screen is built).
    void setResult();
    /// Puts a '/' before every group of three digits counted from the right.
    static void insertDouhao(std::string& text);

    void again_callback(kite::Ref* sender);
    void beStrongCallBack(kite::Ref* sender);
    void actionIsDone_schedule(float dt);
    void showLiHua();
    void removeStar();

    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;

    const std::string& getCoinsText() const { return m_coinsText; }
    const std::string& getDistanceText() const { return m_distanceText; }
    const std::string& getScoreText() const { return m_scoreText; }
    const std::string& getMaxScoreText() const { return m_maxScoreText; }
    bool getIsNewRecord() const { return m_isNewRecord; }
    kite::LabelAtlas* getScoreLabel() const { return m_scoreLabel; }
    kite::LabelAtlas* getCoinsLabel() const { return m_coinsLabel; }
    kite::LabelAtlas* getDistanceLabel() const { return m_distanceLabel; }
    kite::LabelAtlas* getMaxScoreLabel() const { return m_maxScoreLabel; }
    kite::Menu* getButtonMenu() const { return m_buttonMenu; }
    kite::Node* getNewRecordMark() const { return m_newRecordMark; }
    kite::ParticleSystem* getFirework(int i) const { return m_fireworks[size_t(i)]; }
    bool isPresented() const { return m_presented; }

private:
    void leaveTo(int destination, int toLayer);

    std::string m_coinsText;
    std::string m_distanceText;
    std::string m_scoreText;
    std::string m_maxScoreText;
    bool m_isNewRecord = false;
    kite::LabelAtlas* m_scoreLabel = nullptr;
    kite::LabelAtlas* m_coinsLabel = nullptr;
    kite::LabelAtlas* m_distanceLabel = nullptr;
    kite::LabelAtlas* m_maxScoreLabel = nullptr;
    kite::MenuItemSprite* m_againItem = nullptr;
    kite::MenuItemSprite* m_beStrongItem = nullptr;
    kite::Menu* m_buttonMenu = nullptr;
    std::array<kite::ParticleSystem*, 4> m_fireworks{};
    kite::Node* m_newRecordMark = nullptr;
    bool m_presented = false;
    bool m_leaving = false;
};
