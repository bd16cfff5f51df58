#include "run/EnemyBridge.h"

#include "core/EntityMgr.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyModel.h"
#include "kite/Director.h"
#include "kite/Node.h"
#include "kite/RectGrid.h"
#include "kite/RefArray.h"

namespace enemybridge {

namespace {

EnemyManager* manager() {
    return EntityMgr::instance()->getEnemyManager();
}

/// Hurts one enemy, keeping it alive through the call (a death takes it out of the array),
/// and counts it when this hit killed it.
void hurtCounted(EnemyModel* enemy, int damage, const kite::Vec2& at) {
    kite::RefPtr<EnemyModel> keep(enemy);
    const bool wasDead = enemy->isDead();
    enemy->hurt(damage, at);
    if (!wasDead && enemy->isDead())
        if (EnemyManager* m = manager())
            ++m->m_killCount;
}

/// The grid every pass fills again; it keeps its storage between passes.
kite::RectGrid& enemyGrid() {
    static kite::RectGrid grid;
    return grid;
}

/// Square cells of about a monster's size: each bullet box meets a few of them.
constexpr float kEnemyCell = 64;

}  // namespace

kite::Node* createEnemyManager() {
    return EnemyManager::create();
}

void addEnemy(int distance) {
    if (EnemyManager* m = manager())
        m->addEnemy(float(distance));
}

bool hitFirstEnemy(const kite::Rect& box, int damage, const kite::Vec2& at) {
    return HitPass().hitFirst(box, damage, at);
}

bool HitPass::hitFirst(const kite::Rect& box, int damage, const kite::Vec2& at) {
    EnemyManager* m = manager();
    if (m_hit || !m || !m->getEnemyArray())
        return false;
    kite::RefArray* enemies = m->getEnemyArray();
    kite::RectGrid& grid = enemyGrid();
    if (!m_built) {
        const kite::Size win = kite::Director::getInstance()->getWinSize();
        grid.reset(kite::Rect(0, 0, win.width, win.height), kEnemyCell);
        // The dead are skipped before their box is asked for, as a walk over the array does.
        for (unsigned i = 0; i < enemies->count(); ++i) {
            auto* enemy = enemies->at<EnemyModel>(i);
            if (!enemy->isDead())
                grid.insert(enemy->collisionRect(), int(i));
        }
        m_built = true;
    }
    const int first = grid.lowest(box, [](int) { return true; });
    if (first < 0)
        return false;
    m_hit = true;
    hurtCounted(enemies->at<EnemyModel>(unsigned(first)), damage, at);
    return true;
}

void hurtAllEnemies(int damage) {
    EnemyManager* m = manager();
    if (!m || !m->getEnemyArray())
        return;
    kite::RefArray* enemies = m->getEnemyArray();
    for (int i = int(enemies->count()) - 1; i >= 0; --i) {
        if (unsigned(i) >= enemies->count())
            continue;
        hurtCounted(enemies->at<EnemyModel>(unsigned(i)), damage, kite::Vec2(0, 0));
    }
}

void pauseEnemies() {
    if (EnemyManager* m = manager())
        m->pauseEnemy();
}

void resumeEnemies() {
    if (EnemyManager* m = manager())
        m->resumePause();
}

void beginCrazy() {
    if (EnemyManager* m = manager())
        m->beginCreazyModel();
}

void endCrazy() {
    if (EnemyManager* m = manager())
        m->endCreazyModel();
}

void enterSpecialSpace() {
    if (EnemyManager* m = manager())
        m->enterSpecialSpace();
}

void exitSpecialSpace() {
    if (EnemyManager* m = manager())
        m->exitSpecialSpace();
}

std::vector<kite::Vec2> enemyPositions() {
    std::vector<kite::Vec2> out;
    EnemyManager* m = manager();
    if (!m || !m->getEnemyArray())
        return out;
    kite::RefArray* enemies = m->getEnemyArray();
    out.reserve(enemies->count());
    for (unsigned i = 0; i < enemies->count(); ++i) {
        auto* enemy = enemies->at<EnemyModel>(i);
        if (enemy->isDead() || !enemy->isVisible())
            continue;
        const kite::Rect r = enemy->collisionRect();
        out.emplace_back(r.getMidX(), r.getMidY());
    }
    return out;
}

int killCount() {
    const EnemyManager* m = manager();
    return m ? m->m_killCount : 0;
}

bool bossOnStage() {
    EnemyManager* m = manager();
    return m && m->m_bossOnStage;
}

}  // namespace enemybridge
