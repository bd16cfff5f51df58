#pragma once
// The machine boss: lobs bombs from its gun, spits missiles from its face, calls in a flying
// machine when wounded and splits in two at half health. A body that falls while the other
// lives counts down 5 s and comes back; only the last body's fall beats the boss.
#include "enemies/EnemyModel.h"

class MachineBoss : public EnemyModel {
public:
    static MachineBoss* create();
    MachineBoss();
    ~MachineBoss() override;
    bool init() override;
    void run() override;
    void die() override;
    void hurt(int damage, kite::Vec2 point) override;
    kite::Rect collisionRect() override;
    void pauseEnemy() override;
    void resumePause() override;
    void hurtFinished(kite::Node* node) override;
    virtual float getAdd_bomb_interval() const { return Add_bomb_interval; }
    virtual void setAdd_bomb_interval(float v) { Add_bomb_interval = v; }
    virtual float getAdd_missile_interval() const { return Add_missile_interval; }
    virtual void setAdd_missile_interval(float v) { Add_missile_interval = v; }
    virtual bool getHaveBaogold() const { return HaveBaogold; }
    virtual void setHaveBaogold(bool v) { HaveBaogold = v; }
    virtual bool getm_haveSplit() const { return m_haveSplit; }
    virtual void setm_haveSplit(bool v) { m_haveSplit = v; }

    /// The split half's entry: the hover and a rise of 96 points, then fire.
    void runTwo();
    void beginFire(kite::Node* node);
    void readyToAddBomb(float dt);
    /// A bomb lobbed from the gun at the angle in degrees.
    void addBomb(int angle);
    void addNewMissile(float dt);
    void addMissile(kite::Node* node);
    void beginSplit();
    void split(kite::Node* node);
    void revive(kite::Node* node);
    void oneHaveDied(kite::Ref* object);

    bool isCountingDown() const { return m_countingDown; }
    bool flyMachineCalled() const { return m_flyMachineCalled; }

private:
    void hover();
    void stopFire();
    void pulsePart(kite::Sprite* part);

    kite::Sprite* m_faceSprite = nullptr;
    kite::Sprite* m_gunSprite = nullptr;
    kite::Sprite* m_leftFire = nullptr;
    kite::Sprite* m_rightFire = nullptr;
    float Add_bomb_interval = 2.0f;
    float Add_missile_interval = 3.0f;
    bool HaveBaogold = false;
    bool m_haveSplit = false;
    bool m_flyMachineCalled = false;
    bool m_countingDown = false;
    bool m_fallen = false;
};
