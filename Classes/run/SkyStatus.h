#pragma once
// The run's top bar and the keeper of its score, coins and energy: health and energy bars,
// score, distance, distance to the next boss and to the player's best. A full energy bar
// switches the sky to the special space for 20 s.
#include "kite/Layer.h"

namespace kite {
class LabelAtlas;
class ProgressTimer;
class Sprite;
}  // namespace kite

class SkyStatus : public kite::Layer {
public:
    static SkyStatus* create();
    SkyStatus();
    ~SkyStatus() override;
    bool init() override;

    virtual int getGameScore() const { return m_gameScore; }
    virtual void setGameScore(int v);
    virtual int getEnergy() const { return m_energy; }
    virtual void setEnergy(int v) { m_energy = v; }
    virtual int getTimeCoins() const { return m_timeCoins; }
    virtual void setTimeCoins(int v) { m_timeCoins = v; }

    void setActorHp(int hp, int maxHp);
    void addGameScore(int points);
    void addCoins(int count);
    void setEnergyRotate(int points);
    void setDistance(int ignored);
    void statusPause();
    void statusResume();
    void callGroundChange();
    void backGroundChange();
    void backToNormalScene();

    bool getIsEnergyFull() const { return m_isEnergyFull; }
    int getActorHp() const { return m_actorHp; }
    kite::LabelAtlas* getScoreLabel() const { return m_scoreLabel; }
    kite::LabelAtlas* getDistanceLabel() const { return m_distanceLabel; }
    kite::LabelAtlas* getNextBossLabel() const { return m_nextBossLabel; }
    kite::LabelAtlas* getMaxDistanceLabel() const { return m_maxDistanceLabel; }
    kite::ProgressTimer* getHpBar() const { return m_hpBar; }
    kite::ProgressTimer* getEnergyBar() const { return m_energyBar; }

private:
    bool craftAlive() const;
    void floatNumber(int amount);
    void runSceneChange();
    kite::LabelAtlas* blueNumber(float x, float y);

    int m_gameScore = 0;
    int m_energy = 0;
    int m_timeCoins = 0;
    int m_actorHp = 100;
    bool m_isEnergyFull = false;
    kite::ProgressTimer* m_hpBar = nullptr;
    kite::ProgressTimer* m_energyBar = nullptr;
    kite::LabelAtlas* m_scoreLabel = nullptr;
    kite::LabelAtlas* m_distanceLabel = nullptr;
    kite::LabelAtlas* m_nextBossLabel = nullptr;
    kite::LabelAtlas* m_maxDistanceLabel = nullptr;
    kite::Sprite* m_maxDistanceIcon = nullptr;
    kite::Sprite* m_maxDistanceUnit = nullptr;
    kite::Size m_winSize;
};
