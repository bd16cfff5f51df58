#include "replay/ReplayRecorder.h"

#include <algorithm>
#include <utility>

#include "kite/Log.h"
#include "replay/RunSnapshot.h"

ReplayRecorder::ReplayRecorder(std::string path) : m_path(std::move(path)) {
    m_file.build = replay::buildIdentity();
    kite::Director* d = kite::Director::getInstance();
    d->setInputObserver([this](const kite::InputEvent& input) { onInput(input); });
    d->setStepObserver([this] { onStep(); });
    replay::setRunListener(this);
}

ReplayRecorder::~ReplayRecorder() {
    finish();
    kite::Director* d = kite::Director::getInstance();
    d->setInputObserver(nullptr);
    d->setStepObserver(nullptr);
    if (replay::runListener() == this)
        replay::setRunListener(nullptr);
}

bool ReplayRecorder::finish() {
    if (m_recording && runsnapshot::runAlive()) {
        // Cut short: the run's figures as they stand after its last step.
        m_run.end = runsnapshot::figures();
        m_run.end.steps = stepNow();
    }
    endRun();
    return m_error.empty();
}

uint32_t ReplayRecorder::stepNow() const {
    const unsigned frames = kite::Director::getInstance()->getTotalFrames();
    return frames > m_base ? frames - m_base : 0;
}

void ReplayRecorder::onRunBuilt() {
    endRun();
    m_run = replay::Run{};
    m_run.start = runsnapshot::captureStart();
    // Built inside a step (from the loading screen), the run's first step is the next one.
    kite::Director* d = kite::Director::getInstance();
    m_base = d->getTotalFrames() + (d->isInStep() ? 1 : 0);
    m_recording = true;
    runsnapshot::resetInputs();
}

void ReplayRecorder::onBackground(bool background) {
    add(background ? replay::Input::Kind::Background : replay::Input::Kind::Foreground);
}

void ReplayRecorder::onInput(const kite::InputEvent& input) {
    using K = replay::Input::Kind;
    switch (input.kind) {
        case kite::InputEvent::Kind::Touch:
            add(K(input.phase), input.id, input.point.x, input.point.y);
            break;
        case kite::InputEvent::Kind::Back:
            add(K::Back);
            break;
        case kite::InputEvent::Kind::Menu:
            add(K::Menu);
            break;
    }
}

void ReplayRecorder::add(replay::Input::Kind kind, int id, float x, float y) {
    if (!m_recording)
        return;
    replay::Input in;
    in.step = stepNow();
    in.kind = kind;
    in.id = id & 0xFF;
    // A touch off the screen (a window edge) is kept on it, where a replay may put it.
    in.x = std::clamp(x, 0.0f, replay::kScreenWidth);
    in.y = std::clamp(y, 0.0f, replay::kScreenHeight);
    runsnapshot::noteInput(in);
    m_run.inputs.push_back(in);
}

void ReplayRecorder::onStep() {
    if (!m_recording)
        return;
    if (!runsnapshot::runAlive()) {
        endRun();
        return;
    }
    const uint32_t step = stepNow();
    if (step % replay::kChecksumSteps == 0)
        m_run.checksums.push_back({step, runsnapshot::checksum()});
    m_run.end = runsnapshot::figures();
    m_run.end.steps = step;
}

void ReplayRecorder::endRun() {
    if (!m_recording)
        return;
    m_recording = false;
    // Inputs after the run's end never reached it.
    const uint32_t last = m_run.end.steps;
    m_run.inputs.erase(std::remove_if(m_run.inputs.begin(), m_run.inputs.end(),
                                      [last](const replay::Input& in) { return in.step > last; }),
                       m_run.inputs.end());
    if (m_file.runs.size() >= replay::kMaxRuns) {
        KITE_WARN("replay: %s holds %u runs already; later runs are not recorded", m_path.c_str(),
                  replay::kMaxRuns);
        return;
    }
    m_file.runs.push_back(std::move(m_run));
    m_run = replay::Run{};
    write();
}

bool ReplayRecorder::write() {
    std::string error;
    if (!replay::save(m_path, m_file, error)) {
        m_error = error;
        KITE_ERROR("replay: %s", error.c_str());
        return false;
    }
    return true;
}
