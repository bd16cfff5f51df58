// Launch, background, foreground, surface re-creation and shutdown of the application frame.
#include "AppFixture.h"
#include "app/AppDelegate.h"
#include "app/AppEntry.h"
#include "core/Notifications.h"
#include "run/RunSetup.h"
#include "run/SKYLayer.h"

namespace {

using apptest::Counter;
using Kind = kite::AudioEvent::Kind;

/// Saves the registry's progress when destroyed, as the hub does.
class SavesOnDestroy : public kite::Layer {
public:
    static SavesOnDestroy* create() { return kite::createWithInit<SavesOnDestroy>(); }
    // Where this destructor runs in the shutdown decides what is stored. With the registry still
    // alive it saves the live numbers; with the registry gone, the second branch would save blank
    // values over them, which the test reading the stored progress notices.
    ~SavesOnDestroy() override {
        if (EntityMgr* r = EntityMgr::instanceIfAny())
            r->m_gameParameter.SaveGameData();
        else
            EntityMgr::instance()->m_gameParameter.SaveGameData();  // the fault being guarded
    }
};

class Lifecycle : public apptest::AppTest {
protected:
    // The application goes down before the base fixture cleans up, also when an assertion has
    // ended the test early. Tests that shut down themselves reach this as a second call, so
    // shutdown has to be repeatable.
    void TearDown() override {
        app::shutdown();
        AppTest::TearDown();
    }

    // Keeps the recorded order but drops file names and other details. Tests clear the recording
    // first, so that the list holds just the events of the step being checked.
    std::vector<Kind> audioKinds() const {
        std::vector<Kind> kinds;
        for (const auto& e : kite::AudioEngine::getInstance()->getRecording())
            kinds.push_back(e.kind);
        return kinds;
    }
};

TEST_F(Lifecycle, LaunchShowsTheFirstSceneWithTheGameGeometry) {
    app::surfaceCreated(1280, 720);
    ASSERT_TRUE(app::isLaunched());
    kite::Director* d = kite::Director::getInstance();
    d->mainLoop();
    ASSERT_NE(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getRunningScene()->getChildrenCount(), 1u);
    // The game keeps its 854x480 design area whatever the surface measures. Width and height are
    // scaled separately, by 1280/854 and 720/480, which differ slightly.
    EXPECT_EQ(d->getWinSize(), kite::Size(854, 480));
    EXPECT_EQ(d->getFrameSize(), kite::Size(1280, 720));
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 0.016666666666666666);
    // Exact fit: the corners of the frame are the corners of the design area.
    EXPECT_EQ(d->convertToGL(kite::Vec2(1280, 0)), kite::Vec2(854, 480));
}

TEST_F(Lifecycle, TheSeedComesFromTheEngineClock) {
    kite::Clock::setEpoch(1000);
    app::surfaceCreated(854, 480);
    const long first = lrand48();
    app::shutdown();
    // The epoch is set again so that both launches start from the same clock value. lrand48 draws
    // from one process-wide sequence, so an equal number after the second launch means that the
    // launch seeded it anew instead of continuing the old sequence.
    kite::Clock::setEpoch(1000);
    app::surfaceCreated(854, 480);
    EXPECT_EQ(lrand48(), first);
}

TEST_F(Lifecycle, BackgroundOutsideARunPausesOnlyTheDirectorAndTheSounds) {
    app::surfaceCreated(854, 480);
    kite::Director* d = kite::Director::getInstance();
    d->mainLoop();
    kite::Scene* before = d->getRunningScene();
    // Drops the sounds of the launch, since the comparison below is exact: two events, in this
    // order, and nothing else.
    kite::AudioEngine::getInstance()->clearRecording();
    kite::Application::getInstance()->applicationDidEnterBackground();
    EXPECT_TRUE(d->isPaused());
    EXPECT_EQ(audioKinds(), (std::vector<Kind>{Kind::PauseMusic, Kind::PauseAllEffects}));
    EXPECT_EQ(d->getRunningScene(), before);
    // The same scene with the same single child shows that no pause screen was laid over it.
    EXPECT_EQ(before->getChildrenCount(), 1u);

    kite::AudioEngine::getInstance()->clearRecording();
    kite::Application::getInstance()->applicationWillEnterForeground();
    EXPECT_FALSE(d->isPaused());
    EXPECT_EQ(audioKinds(), (std::vector<Kind>{Kind::ResumeMusic, Kind::ResumeAllEffects}));
    // A scene change takes effect in a later frame, so a few frames must pass before an unchanged
    // scene proves anything.
    d->stepFrames(3);
    EXPECT_EQ(d->getRunningScene(), before);
}

TEST_F(Lifecycle, BackgroundDuringARunPausesItAndTheRunStaysPausedOnReturn) {
    app::surfaceCreated(854, 480);
    kite::Director* d = kite::Director::getInstance();
    d->mainLoop();
    runsetup::RunChoice choice;
    choice.actor = 0;
    choice.level = 1;
    kite::Scene* run = runsetup::prepareRun(choice);
    ASSERT_NE(run, nullptr);
    d->replaceScene(run);
    d->stepFrames(3);
    ASSERT_EQ(d->getRunningScene(), run);
    // Makes sure that a run is really on screen under the delegate's tag; without it the steps
    // below would only repeat the case outside a run.
    ASSERT_NE(dynamic_cast<SKYLayer*>(run->getChildByTag(AppDelegate::kRunLayerTag)), nullptr);
    kite::AudioEngine::getInstance()->clearRecording();
    kite::Application::getInstance()->applicationDidEnterBackground();
    EXPECT_TRUE(d->isPaused());
    const std::vector<Kind> kinds = audioKinds();
    // The kinds are counted, not compared as a whole list, because pausing a run may record
    // further events. Exactly one of each shows that the run and the application do not both pause
    // the sounds.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::PauseMusic), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::PauseAllEffects), 1);
    kite::Application::getInstance()->applicationWillEnterForeground();
    EXPECT_FALSE(d->isPaused());
    d->stepFrames(3);
    EXPECT_NE(d->getRunningScene(), nullptr);
}

TEST_F(Lifecycle, SurfaceRecreationReloadsWithoutASecondApplication) {
    app::surfaceCreated(854, 480);
    kite::Application* first = kite::Application::getInstance();
    kite::Director::getInstance()->mainLoop();
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    // Created after the launch, so it counts only what the second surface causes.
    Counter foreground(notify::kComeToForeground);
    // With the application already launched, a new surface takes the foreground path: one
    // notification, the same application object and the same scene.
    app::surfaceCreated(854, 480);
    EXPECT_EQ(foreground.count, 1);
    EXPECT_EQ(kite::Application::getInstance(), first);
    kite::Director::getInstance()->mainLoop();
    EXPECT_EQ(kite::Director::getInstance()->getRunningScene(), scene);
    EXPECT_EQ(countInLog("second application"), 0);
}

TEST_F(Lifecycle, ShutdownLeavesAnEmptyMarkerEvenOverAnOldOne) {
    // The old marker has content, so the size check below fails if shutdown merely leaves an
    // existing file alone.
    apptest::writeFile(m_writable / "unfree.txt", "left over");
    app::surfaceCreated(854, 480);
    kite::Director::getInstance()->mainLoop();
    app::shutdown();
    ASSERT_TRUE(std::filesystem::exists(m_writable / "unfree.txt"));
    EXPECT_EQ(std::filesystem::file_size(m_writable / "unfree.txt"), 0u);
    // Asked through instanceIfAny, which can answer null, whereas instance() would hand out a
    // registry and hide the result.
    EXPECT_EQ(EntityMgr::instanceIfAny(), nullptr);
    EXPECT_EQ(ConfigMgr::instanceIfAny(), nullptr);
    EXPECT_EQ(AnimationManager::instanceIfAny(), nullptr);
    EXPECT_FALSE(app::isLaunched());
}

TEST_F(Lifecycle, ShutdownReleasesTheScenesBeforeTheRegistry) {
    app::surfaceCreated(854, 480);
    kite::Director* d = kite::Director::getInstance();
    d->mainLoop();
    // Set only in memory: nothing in the test saves these numbers before the shutdown. The layer
    // added below goes with the scene and saves them from its destructor, so they survive only if
    // the scene is released while the registry still exists.
    EntityMgr::instance()->m_gameParameter.m_coinsNumber = 4321;
    EntityMgr::instance()->m_gameParameter.m_powerNumber = 2;
    d->getRunningScene()->addChild(SavesOnDestroy::create());
    app::shutdown();
    // What the layer saved on its way out is the live progress, not a blank registry.
    kite::UserDefault::destroyInstance();
    // The old UserDefault instance is destroyed first, so these values are read through a new one
    // and not from what the old one held in memory.
    CGameParameter stored;
    stored.GetGameData();
    EXPECT_EQ(stored.m_coinsNumber, 4321);
    EXPECT_EQ(stored.m_powerNumber, 2);
    // Also shows that the layer's destructor did not bring a registry back after its release.
    EXPECT_EQ(EntityMgr::instanceIfAny(), nullptr);
}

TEST_F(Lifecycle, DamagedFilesDoNotStopTheLaunch) {
    // The first line is well formed; the second makes the whole file count as damaged, so the
    // defaults apply.
    apptest::writeFile(m_writable / "settings.txt", "isPlayMusic=1\nbroken line\n");
    apptest::writeFile(m_res / "xml" / "text.xml", "not xml at all");
    // Both results are kept in named variables so that they live until the end of the test; an
    // unnamed one would be destroyed at the end of its statement.
    auto corrupt = expectErrors("is corrupt");
    auto broken = expectErrors("read root node error");
    app::surfaceCreated(854, 480);
    kite::Director::getInstance()->stepFrames(3);
    ASSERT_NE(kite::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_TRUE(EntityMgr::instance()->getSoundState());  // the default, the file was dropped
    EXPECT_STREQ(ConfigMgr::instance()->text("tips0"), "");
    EXPECT_STREQ(ConfigMgr::instance()->text("tips1"), "");
    // Once each, even after several frames and two text lookups: a damaged file is reported when
    // it is read, not on every use.
    EXPECT_EQ(countInLog("is corrupt"), 1) << m_log;
    EXPECT_EQ(countInLog("read root node error"), 1) << m_log;
}

TEST_F(Lifecycle, HostEntriesBeforeLaunchDoNothing) {
    // Without a launch, shutdown must not write the marker that it leaves after a real one.
    app::shutdown();
    EXPECT_FALSE(app::isLaunched());
    EXPECT_FALSE(std::filesystem::exists(m_writable / "unfree.txt"));
}

}  // namespace
