/*
 * Plays the runs of a loaded recording one after another and gathers their results, totals and
 * divergences. begin() starts the first run; after that the caller must alternate a frame of the
 * director with afterStep() until it returns false. Between two runs an empty scene takes the
 * stage for one frame. While the runs play, input from the host is off and the HTTP proxy is
 * scripted, and the destructor undoes both.
 */
#include "host/autoplay/ReplayDriver.h"

#include <chrono>

#include "core/Notifications.h"
#include "kite/kite.h"
#include "net/HttpProxy.h"
#include "replay/ReplayPlayer.h"

using namespace kite;

namespace autoplay {

namespace {

/// Counts the craft's deaths as the autoplay bot does, by the game-over notification.
class DeathWatch : public Ref {
public:
    // The driver is kept as a plain pointer, so it must live as long as this watch is registered.
    explicit DeathWatch(ReplayDriver* driver) : m_driver(driver) {
        NotificationCenter::getInstance()->addObserver(this, sel(&DeathWatch::onDeath),
                                                       notify::kGameOver);
    }
    ~DeathWatch() override {
        // Undoes the constructor's registration, so that no later game-over is sent to a deleted
        // object.
        NotificationCenter::getInstance()->removeObserver(this, notify::kGameOver);
    }
    void onDeath(Ref*) { m_driver->countDeath(); }

private:
    ReplayDriver* m_driver;
};

}  // namespace

ReplayDriver::ReplayDriver() = default;

ReplayDriver::~ReplayDriver() {
    m_player.reset();
    Director::getInstance()->setHostInputEnabled(true);
    // The proxy is switched back only if begin() switched it, so a driver that merely loaded a
    // recording leaves it alone.
    if (net::HttpProxy* proxy = net::HttpProxy::instanceIfAny(); proxy && m_began)
        proxy->setScripted(false);
}

bool ReplayDriver::load(const std::string& path, std::string& error) {
    return replay::load(path, m_file, error);
}

bool ReplayDriver::loadBytes(const std::string& bytes, std::string& error) {
    return replay::decode(bytes, m_file, error);
}

bool ReplayDriver::begin() {
    // An empty recording is refused before input or the proxy is touched.
    if (m_file.runs.empty())
        return false;
    Director::getInstance()->setHostInputEnabled(false);
    // Between the runs as well, no request leaves the process.
    net::HttpProxy::instance()->setScripted(true);
    m_began = true;
    // A second call must not add another watch, or each death would count twice. The release()
    // drops the reference that came with new and leaves m_deathWatch as the owner.
    if (!m_deathWatch) {
        DeathWatch* watch = new DeathWatch(this);
        m_deathWatch = watch;
        watch->release();
    }
    return startRun();
}

bool ReplayDriver::startRun() {
    // The caller must make sure a run is left. m_next is raised here, so from now on it is this
    // run's number counted from 1, as the messages give it.
    const replay::Run& run = m_file.runs[m_next++];
    m_player = std::make_unique<ReplayPlayer>(run);
    Scene* scene = m_player->start();
    if (!scene) {
        m_divergences.push_back("run " + std::to_string(m_next) + ": it cannot be built");
        m_player.reset();
        // A run that cannot be built ends the whole replay; the ones after it are not tried.
        m_finished = true;
        return false;
    }
    Director* d = Director::getInstance();
    // The director may have no scene yet, and then there is nothing to replace.
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    ++m_summary.runs;
    m_playing = true;
    return true;
}

bool ReplayDriver::afterStep() {
    if (m_finished)
        return false;
    if (m_inGap) {
        // The last run has left the stage (and the registry): the next one can be built.
        m_inGap = false;
        if (m_next < m_file.runs.size() && startRun())
            return true;
        m_finished = true;
        Director::getInstance()->setHostInputEnabled(true);
        return false;
    }
    if (!m_player || !m_player->isDone())
        return true;
    m_playing = false;
    // This refers to the player's own data, so everything needed from it is taken before the
    // player is released below.
    const replay::RunEnd& r = m_player->result();
    m_results.push_back(r);
    m_summary.distance += r.distance;
    m_summary.score += r.score;
    m_summary.coins += r.coins;
    m_summary.kills += r.kills;
    m_summary.frames += r.steps;
    // Worked out from the total of frames so far, hence assigned and not added.
    m_summary.simSeconds =
        double(m_summary.frames) * Director::getInstance()->getAnimationInterval();
    if (!m_player->isFaithful())
        m_divergences.push_back("run " + std::to_string(m_next) + ": " + m_player->divergence());
    m_player.reset();
    // Replacing the scene takes the finished run off the stage during the next frame, and the gap
    // flag holds the next run back until then.
    Director::getInstance()->replaceScene(Scene::create());
    m_inGap = true;
    return true;
}

namespace {

Playback playLoaded(ReplayDriver& driver, bool draw) {
    const auto wallStart = std::chrono::steady_clock::now();
    Director* d = Director::getInstance();
    if (driver.begin()) {
        // begin() has already set the first scene, so a frame must pass before afterStep() can
        // judge it. If begin() fails the loop is skipped, but a divergence it noted is still
        // handed on.
        do
            d->mainLoop(draw);
        while (driver.afterStep());
    }
    Playback p;
    p.summary = driver.summary();
    p.summary.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    p.recorded = driver.file().runs;
    p.runs = driver.results();
    p.divergences = driver.divergences();
    return p;
}

}  // namespace

std::optional<Playback> playReplay(const std::string& bytes, std::string& error, bool draw) {
    ReplayDriver driver;
    if (!driver.loadBytes(bytes, error))
        return std::nullopt;
    return playLoaded(driver, draw);
}

std::optional<Summary> replayFile(const std::string& path, std::string& error,
                                  std::vector<std::string>& divergences, bool draw) {
    ReplayDriver driver;
    if (!driver.load(path, error))
        return std::nullopt;
    Playback p = playLoaded(driver, draw);
    // Written only after a successful load; on failure the caller's list stays as it was and the
    // reason is in error.
    divergences = std::move(p.divergences);
    return p.summary;
}

}  // namespace autoplay
