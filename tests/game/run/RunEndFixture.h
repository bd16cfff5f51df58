#pragma once
// The end of a run on the headless director: a run with a prepared save, deaths on demand,
// the host's purchase requests recorded, and finders for the screens a run ends in.
#include <functional>
#include <string>
#include <vector>

#include "host/HostBridge.h"
#include "run/GamePauseLayer.h"
#include "run/GemRelive.h"
#include "run/RunFixture.h"
#include "run/SKYGameOverLayer.h"

namespace runendtest {

/// A host that only records the purchases it is asked for.
class RecordingHost : public HostBridge {
public:
    struct Purchase {
        int uid, price, bonusGems;
    };
    int getNetState() override { return 1; }
    void sendIp(const std::string&) override {}
    void MessageRechange(int uid, int price, int bonusGems) override {
        purchases.push_back({uid, price, bonusGems});
    }
    void buyGoods(const std::string&, const std::string&, const std::string&) override {}
    void useGoods(const std::string&, const std::string&, const std::string&) override {}
    void showFeedBackDialog() override {}
    void OpenUri() override {}
    std::vector<Purchase> purchases;
};

class RunEndTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        HostBridge::install(&m_host);
    }
    void TearDown() override {
        HostBridge::install(nullptr);
        RunTest::TearDown();
    }

    /// Writes a save (made by a first offline start) changed by `edit`, so that the run that
    /// follows loads it.
    static void prepareSave(const std::function<void(CGameParameter&)>& edit) {
        runsetup::offlineStart();
        CGameParameter& save = reg()->m_gameParameter;
        edit(save);
        save.SaveGameData();
    }

    /// The craft's health falls below zero (a free relive may follow at once).
    static void kill() {
        ASSERT_FALSE(craft()->getIsDead());
        craft()->hitToReduceHp(craft()->getHp() + 1);
    }

    static SKYLayer* run() { return reg()->getSKYLayer(); }
    static GemRelive* reliveOffer() { return childOf<GemRelive>(run()); }
    static SKYGameOverLayer* result() { return childOf<SKYGameOverLayer>(run()); }
    static GamePauseLayer* pauseMenu() {
        return childOf<GamePauseLayer>(kite::Director::getInstance()->getRunningScene());
    }

    RecordingHost m_host;
};

}  // namespace runendtest
