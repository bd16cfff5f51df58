#pragma once
// The layer of a run that owns everything hostile and everything collectable: it starts waves,
// boss warnings and power-up bubbles by distance, hands out entry lanes, runs crazy mode and
// the special space's coin map, and holds the batches and arrays the rest of the run reaches
// the enemies and pickups through.
#include <vector>

#include "kite/Layer.h"
#include "kite/ParticleSystem.h"
#include "kite/RefArray.h"
#include "kite/Sprite.h"
#include "kite/TMXTiledMap.h"

class EnemyManager : public kite::Layer {
public:
    static EnemyManager* create();
    EnemyManager();
    ~EnemyManager() override;
    bool init() override;
    void setupViews();

    virtual kite::RefArray* getEnemyArray() const { return EnemyArray; }
    virtual void setEnemyArray(kite::RefArray* v) { EnemyArray = v; }
    virtual kite::RefArray* getWelfareArray() const { return WelfareArray; }
    virtual void setWelfareArray(kite::RefArray* v) { WelfareArray = v; }
    virtual kite::ParticleBatchNode* getm_HitParticleBatchNode() const {
        return m_HitParticleBatchNode;
    }
    virtual void setm_HitParticleBatchNode(kite::ParticleBatchNode* v) {
        m_HitParticleBatchNode = v;
    }
    virtual kite::ParticleBatchNode* getm_DieParticleBatchNode() const {
        return m_DieParticleBatchNode;
    }
    virtual void setm_DieParticleBatchNode(kite::ParticleBatchNode* v) {
        m_DieParticleBatchNode = v;
    }
    virtual kite::ParticleBatchNode* getGoldHitParticleBatchNode() const {
        return GoldHitParticleBatchNode;
    }
    virtual void setGoldHitParticleBatchNode(kite::ParticleBatchNode* v) {
        GoldHitParticleBatchNode = v;
    }
    virtual kite::SpriteBatchNode* getM_birdsBulletBatchNode() const {
        return M_birdsBulletBatchNode;
    }
    virtual void setM_birdsBulletBatchNode(kite::SpriteBatchNode* v) { M_birdsBulletBatchNode = v; }

    /// Called by the background every time the distance advances.
    void addEnemy(float distance);
    /// One monster of the wave in progress, of a kind chosen from the distance.
    void addNormalEnemy(float dt);
    /// The height at which the next monster or bubble enters.
    int getEnemyShowPositionY();
    /// Shows the boss warning and builds the boss 4 s later.
    void addBossDelay(kite::Node* node);
    void addBoss(kite::Node* node);
    void addBossAfterCrazy(float dt);
    void beginCreazyModel();
    void endCreazyModel();
    void scheduleXspeed(float dt);
    void enterSpecialSpace();
    void exitSpecialSpace();
    void addWelfare(float dt);
    void pauseEnemy();
    void resumePause();
    /// Seconds a flight between the points takes at the speed.
    float computingTime(const kite::Vec2& from, const kite::Vec2& to, float speed) const;
    void checkGoldHit(float dt);

    /// Adds a built enemy to the array and the children (the common path of every spawn).
    void addEnemyChild(kite::Node* enemy, int zOrder = 0);

    /// The playtest choice of boss (a draw of addBoss, -1 for none): when set, the warning
    /// starts 1 s into the run and every boss of the run is that one.
    static void setForcedBoss(int draw) { s_forcedBoss = draw; }
    static int getForcedBoss() { return s_forcedBoss; }

    // The tuning and state the enemies read and change (kept public as the bosses, the
    // pickups and the run's tests reach them directly).
    kite::SpriteBatchNode* m_goldBatchNode = nullptr;
    kite::Size m_winSize;
    std::vector<int> m_showLanes;
    int m_lastShowY = 0;
    bool m_waveStarted = false;
    int m_waveCount = 0;
    /// Monsters drawn for the waves of this run, and released so far.
    int m_monstersDrawn = 0;
    int m_monstersReleased = 0;
    int m_waveLevel = 1;
    int m_waveTier = 0;
    bool m_bossOnStage = false;
    bool m_isCrazy = false;
    int m_bossCount = 0;
    int machineBossCount = 0;
    int m_goldHitCount = 0;
    int m_killCount = 0;  ///< monsters the player's hits killed in this run
    kite::TMXTiledMap* m_specialMap = nullptr;
    /// The special map's coin places not yet rained, read from its "gold" objects once when
    /// the map loads (in the map's order).
    std::vector<kite::Vec2> m_goldSpots;

private:
    void spawnBubble(int kind);
    void startForcedBoss(float dt);
    static void refillLanes(std::vector<int>& lanes);

    // Destroyed after the destructor's body has removed the children, so that no enemy
    // outlives the lists it is in.
    kite::RefPtr<kite::RefArray> EnemyArray = kite::RefArray::create();
    kite::RefPtr<kite::RefArray> WelfareArray = kite::RefArray::create();
    kite::ParticleBatchNode* m_HitParticleBatchNode = nullptr;
    kite::ParticleBatchNode* m_DieParticleBatchNode = nullptr;
    kite::ParticleBatchNode* GoldHitParticleBatchNode = nullptr;
    kite::SpriteBatchNode* M_birdsBulletBatchNode = nullptr;
    static inline int s_forcedBoss = -1;
};
