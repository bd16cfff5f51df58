#pragma once
// A run on the headless director whose distance the test drives: the background is held
// still, so waves, bosses and bubbles come only from the distances the test hands in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "enemies/EnemyManager.h"
#include "enemies/EnemyModel.h"
#include "enemies/PropModel.h"
#include "run/RunFixture.h"

namespace enemiestest {

class EnemiesTest : public runtest::RunTest {
protected:
    void SetUp() override {
        runtest::RunTest::SetUp();
        EnemyManager::setForcedBoss(-1);
    }
    void TearDown() override {
        EnemyManager::setForcedBoss(-1);
        runtest::RunTest::TearDown();
    }

    /// A run whose background stands still; the seed makes its draws repeatable.
    EnemyManager* startHeldRun(long seed = 7) {
        startRun();
        bg()->pause();
        // The craft and the pet hold their fire, so that only the test hurts the enemies.
        craft()->pauseActor();
        if (SkyPet* pet = reg()->getSkyPet())
            pet->pausePet();
        srand48(seed);
        kite::AudioEngine::getInstance()->clearRecording();
        return enemies();
    }
    /// Hands the distance to the manager as the background would, and to the background.
    void reach(int distance) {
        bg()->setDistance(distance);
        enemies()->addEnemy(float(distance));
    }
    static unsigned enemyCount() { return enemies()->getEnemyArray()->count(); }
    static unsigned pickupCount() { return enemies()->getWelfareArray()->count(); }
    template <class T>
    static std::vector<T*> enemiesOf() {
        std::vector<T*> out;
        kite::RefArray* a = enemies()->getEnemyArray();
        for (unsigned i = 0; i < a->count(); ++i)
            if (auto* t = dynamic_cast<T*>(a->objectAtIndex(i)))
                out.push_back(t);
        return out;
    }
    /// Adds an enemy built by the test to the manager as a spawn would.
    template <class T>
    static T* spawn(T* enemy, int z = 0) {
        enemies()->addEnemyChild(enemy, z);
        return enemy;
    }
};

}  // namespace enemiestest
