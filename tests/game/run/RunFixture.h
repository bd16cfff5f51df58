#pragma once
// A flight run on the headless director with the generated sheets: the offline save of a new
// player, the chosen actor and level, no lucky coin, and the run scene running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "core/EntityMgr.h"
#include "enemies/EnemyManager.h"
#include "kite/kite.h"
#include "run/ActorSprite.h"
#include "run/BackgroundClouds.h"
#include "run/BackgroundLayer.h"
#include "run/RunSetup.h"
#include "run/SKYLayer.h"
#include "run/SkyPet.h"
#include "run/SkySkill.h"
#include "run/SkyStatus.h"

namespace runtest {

class RunTest : public apptest::AppTest {
protected:
    /// Builds and shows a run; the craft's 0.01 s entry ends within the first frames.
    SKYLayer* startRun(int actor = 0, int level = 1, int lucky = 601) {
        runsetup::RunChoice c;
        c.actor = actor;
        c.level = level;
        c.lucky = lucky;
        kite::Scene* scene = runsetup::prepareRun(c);
        EXPECT_NE(scene, nullptr);
        kite::Director::getInstance()->runWithScene(scene);
        step(3);
        return reg()->getSKYLayer();
    }
    static EntityMgr* reg() { return EntityMgr::instance(); }
    static ActorSprite* craft() { return reg()->getActorSprite(); }
    static BackgroundLayer* bg() { return reg()->getBackgroundLayer(); }
    static SkyStatus* status() { return reg()->getSkyStatus(); }
    static EnemyManager* enemies() { return reg()->getEnemyManager(); }
    /// Effects played, by file name as the game asked for them.
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const kite::AudioEvent& e : kite::AudioEngine::getInstance()->getRecording())
            if (e.kind == kite::AudioEvent::Kind::PlayEffect)
                out.push_back(e.file);
        return out;
    }
    /// How often the effect was played.
    static int countEffect(const std::string& file) {
        int n = 0;
        for (const std::string& e : effects())
            n += e == file;
        return n;
    }
    static std::vector<std::string> music() {
        std::vector<std::string> out;
        for (const kite::AudioEvent& e : kite::AudioEngine::getInstance()->getRecording())
            if (e.kind == kite::AudioEvent::Kind::PlayMusic)
                out.push_back(e.file);
        return out;
    }
};

}  // namespace runtest
