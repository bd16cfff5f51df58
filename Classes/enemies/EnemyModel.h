#pragma once
// The base of every hostile object of a run: health and attack from the strength formula, the
// health bar, the hit pulse and spark, the death with its sound, burst, score and drops, and
// the energy orb a kill may release.
#include "enemies/EnemyTables.h"
#include "kite/Node.h"
#include "kite/ProgressTimer.h"
#include "kite/RefArray.h"
#include "kite/Sprite.h"

class EnemyManager;

class EnemyModel : public kite::Node {
public:
    EnemyModel();
    ~EnemyModel() override;
    bool init() override;

    virtual void run() = 0;
    virtual void die();
    /// A hit of `damage` landing at `point`; a point with x 0 means at the enemy itself.
    virtual void hurt(int damage, kite::Vec2 point);
    /// The box the player's bullets test against.
    virtual kite::Rect collisionRect();
    virtual void pauseEnemy();
    virtual void resumePause();
    virtual void hurtFinished(kite::Node* node);
    virtual kite::Sprite* getEnemySprite() const { return EnemySprite; }
    virtual void setEnemySprite(kite::Sprite* v) { EnemySprite = v; }
    virtual float getM_HP() const { return m_HP; }
    virtual void setM_HP(float v) { m_HP = v; }
    virtual float getM_overplusHP() const { return m_overplusHP; }
    virtual void setM_overplusHP(float v) { m_overplusHP = v; }
    virtual float getM_score() const { return m_score; }
    virtual void setM_score(float v) { m_score = v; }
    virtual float getm_Scale() const { return m_Scale; }
    virtual void setm_Scale(float v) { m_Scale = v; }
    /// The shots in flight of an enemy that shoots (null for one that does not).
    virtual kite::RefArray* getM_bulletArray() const { return m_bulletArray; }
    virtual void setM_bulletArray(kite::RefArray* v) { m_bulletArray = v; }

    /// Moves the bar from its percentage to remaining / full in 0.2 s.
    void setEnemyHP(int remaining, int full);
    void addEnergy();
    /// The end of a shot's flight: the bullet goes and the player takes the attack.
    void bulletRunFinish(kite::Node* bullet);

    bool isDead() const { return m_isDead; }
    int getAttack() const { return m_attack; }
    int getEnemyKind() const { return m_enemyKind; }
    kite::ProgressTimer* getHpBar() const { return m_hpBar; }
    kite::Sprite* getHpBarBack() const { return m_hpBarBack; }

protected:
    /// Health and attack from the tier the manager is at now.
    void applyStrength(const enemytables::Strength& s);
    /// The start the first boss line and the shark share: the boss kind, its short stiff hit
    /// pulse, the boss strength, and one more boss of the run.
    void becomeBoss();
    /// The picture from the frame (or the fallback), scaled by m_Scale and added as a child.
    kite::Sprite* makePicture(const char* frame);
    /// Runs the animation of the key forever on the sprite, when it is registered.
    static void loopAnimation(kite::Node* sprite, int key);
    /// Places the bar and its back at the point (relative to the enemy).
    void placeHpBar(const kite::Vec2& at);
    void hideHpBar();
    /// The hit pulse, the spark and the health of the base hit, without the death.
    void hitReaction(int damage, const kite::Vec2& point);
    /// Shows the spark of a hit in the manager's hit batch.
    void showSpark(const kite::Vec2& point);
    /// Shows a death burst at the point in the manager's death batch.
    void showBurst(const kite::Vec2& point);
    static EnemyManager* manager();
    /// The rusher's entry: just past the right edge in the manager's lane, then the straight
    /// flight to the player's side in the seconds given, then `arrived` on this enemy.
    void rushIn(float seconds, kite::SEL_CallFuncN arrived);
    /// Half the picture's unscaled size.
    kite::Size halfPicture() const;
    /// Makes this enemy a shooter: it owns its shots in flight, removes them when it dies
    /// (dropBullets) and pauses them with itself.
    void armWithBullets() { m_bulletArray = kite::RefArray::create(); }
    /// A shot from the enemy's position into the manager's bullet batch, flying to the target
    /// at m_bulletSpeed and then landing on the player (bulletRunFinish).
    kite::Sprite* shootBullet(const kite::Vec2& target);
    /// Removes every shot in flight (the shooter's death).
    void dropBullets();
    /// The end of a ram or a strike: the player takes the attack, then the enemy dies.
    void strikeAndDie();
    /// Stops the picture's and the node's timers and actions together.
    void pauseNodes();
    void resumeNodes();

    int m_enemyKind = -1;
    float m_hurtTime = 0.05f;
    kite::Sprite* EnemySprite = nullptr;
    float m_HP = 0;
    float m_overplusHP = 0;
    float m_score = 0;
    kite::Size m_winSize;
    bool m_isDead = false;
    kite::ProgressTimer* m_hpBar = nullptr;
    kite::Sprite* m_hpBarBack = nullptr;
    int m_attack = 0;
    float m_Scale = 1.0f;
    float m_hurtScale = 0.17f;
    int m_energy = 10;
    kite::RefPtr<kite::RefArray> m_bulletArray;
    float m_bulletSpeed = 800.0f;  ///< points a second, the same for every enemy's shot

private:
    void pauseBullets(bool pause);
};
