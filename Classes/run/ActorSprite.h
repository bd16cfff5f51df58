#pragma once
// The player's craft: the chosen actor on the airship behind a cannon that the player aims by
// touch. It fires volleys on a timer, tests its bullets against the enemies, counts hits,
// takes damage, dies and relives, and carries the timed buffs of the pickups and boosts.
#include "kite/Layer.h"
#include "kite/RefArray.h"
#include "kite/Sprite.h"
#include "run/BulletBoxes.h"

namespace kite {
class MoveTo;
class LabelAtlas;
class Animation;
}  // namespace kite

class ActorSprite : public kite::Layer {
public:
    static ActorSprite* create();
    ActorSprite();
    ~ActorSprite() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual int getHp() const { return m_hp; }
    virtual void setHp(int v) { m_hp = v; }
    virtual int getMaxHp() const { return m_maxHp; }
    virtual void setMaxHp(int v) { m_maxHp = v; }
    virtual int getATK() const { return m_ATK; }
    virtual void setATK(int v) { m_ATK = v; }
    virtual float getShootSpeed() const { return m_shootSpeed; }
    virtual void setShootSpeed(float v) { m_shootSpeed = v; }
    virtual kite::RefArray* getM_pBulletArray() const { return m_pBulletArray; }
    virtual void setM_pBulletArray(kite::RefArray* v) {
        m_pBulletArray = v;
        m_bulletBoxes.forget();
    }
    /// Takes the last bullet in flight whose box meets `box` out of the bullet array and
    /// returns it (still on the screen), or null when none does.
    kite::RefPtr<kite::Node> takeBulletTouching(const kite::Rect& box);
    virtual bool getIsTouchEnable() const { return m_isTouchEnable; }
    virtual void setIsTouchEnable(bool v) { m_isTouchEnable = v; }
    virtual bool getM_bIsFire() const { return m_bIsFire; }
    virtual void setM_bIsFire(bool v) { m_bIsFire = v; }

    // State the enemies and pickups read.
    bool getIsDead() const { return m_isDead; }
    bool getIsSprinting() const { return m_isSprinting; }
    bool getIsShielded() const { return m_isShielded; }
    int getWeaponBuff() const { return m_weaponBuff; }
    int getActorIndex() const { return m_actorIndex; }
    int getActorLevel() const { return m_actorLevel; }
    int getCombCount() const { return m_combCount; }
    const kite::Vec2& getAimPoint() const { return m_aimPoint; }
    kite::Sprite* getCannonBarrel() const { return m_cannonBarrel; }
    kite::Sprite* getActorFigure() const { return m_actorFigure; }

    /// Starts the idle bob: to (7, 0) in 2 s and back in 4 s, for ever.
    void runRepetAction();
    void pauseActor();
    void resumeActor();
    /// An attack reached the craft.
    void hitToReduceHp(int damage);
    /// The super-gem sprint for the seconds given (ignored while one runs).
    void superGem(float seconds);
    void stopSuperGem(float dt = 0);
    void setChongciEnable(bool enable) { m_chongciEnable = enable; }
    bool getChongciEnable() const { return m_chongciEnable; }
    void buquyizhi();
    void DevilBlood();
    void GoldBless();
    void GemDefine();
    void bigEnergyGem();
    void hongzha();
    void baolei();

    // Firing (timers and call-backs).
    void shoot(float dt);
    void addBullet();
    void addBulletStep2(int stream, const char* frameName);
    void actionMoveDown(kite::Node* bullet);
    void checkBullet(float dt);
    void addComb();
    void updateCombCount(float dt);
    /// The level ratio that picks the bullet pattern (power-up bonus included).
    float levelRatio() const;
    /// The damage of one bullet.
    int bulletDamage() const;

    // Relive and death.
    void reliveMsg(kite::Ref* object);
    void stopDieChongci(float dt);

    bool touchBegan(kite::Touch* touch) override;
    void touchMoved(kite::Touch* touch) override;
    void touchEnded(kite::Touch* touch) override;
    void registerWithTouchDispatcher() override;

private:
    void aimAt(const kite::Vec2& p);
    void tintParts(const kite::Color3B& c);
    void whiteAgain(float dt);
    void playDefeat();
    void loopStand();
    void endDevilBlood(float dt);
    void endGoldBless(float dt);
    void endGemDefine(float dt);
    void hideBombLayer(float dt);
    void hideLightningLayer(float dt);
    void removeBullet(kite::Node* bullet);
    void showBuffIcon(const char* frame, int slot, int tag);
    void burstAtFeet();
    kite::Vec2 feet() const;

    int m_hp = 0, m_maxHp = 0, m_ATK = 0;
    float m_shootSpeed = 0;
    kite::RefPtr<kite::RefArray> m_pBulletArray;
    BulletBoxes m_bulletBoxes;
    bool m_isTouchEnable = false;
    bool m_bIsFire = false;
    bool m_isDead = false;
    bool m_isSprinting = false;
    bool m_isShielded = false;
    int m_weaponBuff = 0;
    bool m_chongciEnable = false;
    long long m_lastTouchTime = 0;
    int m_actorIndex = 0;
    int m_actorLevel = 0;
    int m_topLevel = 30;
    kite::Sprite* m_actorFigure = nullptr;
    kite::Sprite* m_airship = nullptr;
    kite::Sprite* m_cannonBarrel = nullptr;
    kite::Sprite* m_cannonFront = nullptr;
    kite::Sprite* m_cannonBack = nullptr;
    kite::Vec2 m_aimPoint;
    kite::Size m_winSize;
    kite::Layer* m_bombLayer = nullptr;
    kite::Layer* m_lightningLayer = nullptr;
    kite::Sprite* m_bombSprites[3] = {};
    kite::Sprite* m_lightningSprites[3] = {};
    kite::RefPtr<kite::Animation> m_bombAnimation;
    kite::RefPtr<kite::Animation> m_lightningAnimation;
    kite::RefPtr<kite::MoveTo> m_bombMove;
    // Hit counter.
    int m_combCount = 0;
    long long m_lastHitTime = 0;
    kite::Sprite* m_combSprite = nullptr;
    kite::LabelAtlas* m_combLabel = nullptr;
};
