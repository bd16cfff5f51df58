#include "replay/ReplayPlayer.h"

#include "kite/Application.h"
#include "kite/Director.h"
#include "replay/RunSnapshot.h"

ReplayPlayer::ReplayPlayer(const replay::Run& run) : m_run(run) {}

ReplayPlayer::~ReplayPlayer() {
    kite::Director::getInstance()->setStepObserver(nullptr);
    if (replay::runListener() == this)
        replay::setRunListener(nullptr);
}

kite::Scene* ReplayPlayer::start() {
    replay::setRunListener(this);
    kite::Scene* scene = runsnapshot::buildRun(m_run.start);
    if (!scene || !m_built)
        return nullptr;
    kite::Director::getInstance()->setStepObserver([this] { onStep(); });
    queueInputsOf(0);
    return scene;
}

void ReplayPlayer::onRunBuilt() {
    kite::Director* d = kite::Director::getInstance();
    m_base = d->getTotalFrames() + (d->isInStep() ? 1 : 0);
    m_built = true;
    runsnapshot::resetInputs();
}

void ReplayPlayer::queueInputsOf(uint32_t step) {
    kite::Director* d = kite::Director::getInstance();
    using K = replay::Input::Kind;
    for (; m_nextInput < m_run.inputs.size() && m_run.inputs[m_nextInput].step == step;
         ++m_nextInput) {
        const replay::Input& in = m_run.inputs[m_nextInput];
        runsnapshot::noteInput(in);
        kite::InputEvent e;
        if (in.isTouch()) {
            e.phase = int(in.kind);
            e.id = in.id;
            e.point = kite::Vec2(in.x, in.y);
        } else if (in.kind == K::Back) {
            e.kind = kite::InputEvent::Kind::Back;
        } else if (in.kind == K::Menu) {
            e.kind = kite::InputEvent::Kind::Menu;
        } else {
            // The application's trips are made by the step's observer.
            m_trips.push_back(in.kind == K::Background);
            continue;
        }
        d->queueInput(e);
    }
}

void ReplayPlayer::diverge(uint32_t step, const std::string& why) {
    if (m_divergedAt >= 0)
        return;
    m_divergedAt = long(step);
    m_divergence = "the replay went another way at step " + std::to_string(step) + ": " + why;
}

void ReplayPlayer::onStep() {
    if (m_done)
        return;
    const unsigned frames = kite::Director::getInstance()->getTotalFrames();
    const uint32_t step = frames > m_base ? frames - m_base : 0;
    // The trips to the background of this step (its touches were delivered already).
    for (bool background : m_trips)
        if (kite::Application* app = kite::Application::getInstance()) {
            if (background)
                app->applicationDidEnterBackground();
            else
                app->applicationWillEnterForeground();
        }
    m_trips.clear();
    if (!runsnapshot::runAlive()) {
        diverge(step, "the run left the stage before its recorded end at step " +
                          std::to_string(m_run.end.steps));
        m_result = runsnapshot::figures();
        m_result.steps = step;
        m_done = true;
        return;
    }
    if (m_nextChecksum < m_run.checksums.size() && m_run.checksums[m_nextChecksum].step == step) {
        if (runsnapshot::checksum() != m_run.checksums[m_nextChecksum].value)
            diverge(step, "the state checksum differs");
        ++m_nextChecksum;
    }
    if (step >= m_run.end.steps) {
        m_result = runsnapshot::figures();
        m_result.steps = step;
        m_done = true;
        if (!(m_result == m_run.end))
            diverge(step, "the run ends with score " + std::to_string(m_result.score) +
                              ", distance " + std::to_string(m_result.distance) + ", coins " +
                              std::to_string(m_result.coins) + ", kills " +
                              std::to_string(m_result.kills) + " instead of the recorded " +
                              std::to_string(m_run.end.score) + ", " +
                              std::to_string(m_run.end.distance) + ", " +
                              std::to_string(m_run.end.coins) + ", " +
                              std::to_string(m_run.end.kills));
        return;
    }
    queueInputsOf(step + 1);
}
