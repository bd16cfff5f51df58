#include "replay/ReplayRecorder.h"

#include <algorithm>
#include <utility>

#include "kite/Log.h"
#include "replay/ReplyRoutes.h"
#include "replay/RunSnapshot.h"

ReplayRecorder::ReplayRecorder(std::string path) : m_path(std::move(path)) {
    m_file.build = replay::buildIdentity();
    kite::Director* d = kite::Director::getInstance();
    d->setInputObserver([this](const kite::InputEvent& input) { onInput(input); });
    d->setStepObserver([this] { onStep(); });
    replay::setRunListener(this);
    net::HttpProxy::setReplyTap(this);
}

ReplayRecorder::~ReplayRecorder() {
    finish();
    kite::Director* d = kite::Director::getInstance();
    d->setInputObserver(nullptr);
    d->setStepObserver(nullptr);
    if (replay::runListener() == this)
        replay::setRunListener(nullptr);
    net::HttpProxy::setReplyTap(nullptr);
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
    // Their replies may reach the run (a player checks every reply answers a request).
    m_run.start.pending.assign(
        m_pending.end() - long(std::min<size_t>(m_pending.size(), replay::kMaxPending)),
        m_pending.end());
    m_unreplayable.clear();
    m_runBodyBytes = 0;
    // Built inside a step (from the loading screen), the run's first step is the next one.
    kite::Director* d = kite::Director::getInstance();
    m_base = d->getTotalFrames() + (d->isInStep() ? 1 : 0);
    m_recording = true;
    runsnapshot::resetInputs();
}

void ReplayRecorder::onBackground(bool background) {
    add(background ? replay::Input::Kind::Background : replay::Input::Kind::Foreground);
}

void ReplayRecorder::onGemsHandedIn(bool set, int count, bool inPurchase) {
    if (!m_recording)
        return;
    const replay::HandIn in = runsnapshot::noteHandIn(stepNow(), set, count, inPurchase);
    if (m_run.handIns.size() < replay::kMaxHandIns)
        m_run.handIns.push_back(in);
    else
        m_unreplayable = "more gem counts from the host than a replay keeps";
}

void ReplayRecorder::onRequest(const kite::Ref* target, net::SEL_HttpResponse callback) {
    const int kind = replay::replyKind(target, callback);
    if (kind < 0)
        return;
    m_pending.push_back(uint8_t(kind));
    if (m_recording)
        runsnapshot::noteRequest(stepNow(), kind);
}

void ReplayRecorder::onReply(const kite::Ref* target, net::SEL_HttpResponse callback,
                             bool transferred, const std::string& body) {
    const int kind = replay::replyKind(target, callback);
    if (kind < 0)
        return;
    // Replies come in the order their requests went, within each kind at least.
    const auto asked = std::find(m_pending.begin(), m_pending.end(), uint8_t(kind));
    if (asked != m_pending.end())
        m_pending.erase(asked);
    if (!m_recording)
        return;
    replay::Reply reply = runsnapshot::noteReply(stepNow(), kind, transferred, body);
    m_runBodyBytes += body.size();
    if (body.size() > replay::kMaxReplyBytes || m_run.replies.size() >= replay::kMaxReplies ||
        m_runBodyBytes > replay::kMaxReplyBytesInFile) {
        m_unreplayable = "more or larger server replies than a replay keeps";
        return;
    }
    // A replay is a file the player keeps and sends: the login token never goes into one.
    if (body.find("\"utoken\"") != std::string::npos) {
        m_unreplayable = "a server reply with the login token in it";
        return;
    }
    m_run.replies.push_back(std::move(reply));
}

void ReplayRecorder::onSettlement(int, int, int) {
    if (!m_recording || !m_onSettlement || !m_unreplayable.empty())
        return;
    // The run as it stands now, in the middle of the step that fixed its figures: it ends
    // where the next step would begin, and a player of it stops at this very point. It goes
    // out before the settlement request does.
    const uint32_t step = stepNow();
    replay::Run cut = m_run;
    cut.end = runsnapshot::figures();
    cut.end.steps = step + 1;
    std::erase_if(cut.inputs, [step](const replay::Input& in) { return in.step > step; });
    std::erase_if(cut.checksums, [step](const replay::Checksum& c) { return c.step > step; });
    std::erase_if(cut.replies, [step](const replay::Reply& r) { return r.step > step; });
    std::erase_if(cut.handIns, [step](const replay::HandIn& h) { return h.step > step; });
    m_onSettlement(cut);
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
    if (m_path.empty()) {
        m_run = replay::Run{};
        return;
    }
    // Inputs after the run's end never reached it.
    const uint32_t last = m_run.end.steps;
    m_run.inputs.erase(std::remove_if(m_run.inputs.begin(), m_run.inputs.end(),
                                      [last](const replay::Input& in) { return in.step > last; }),
                       m_run.inputs.end());
    std::erase_if(m_run.replies, [last](const replay::Reply& r) { return r.step > last; });
    std::erase_if(m_run.handIns, [last](const replay::HandIn& h) { return h.step > last; });
    if (!m_unreplayable.empty()) {
        KITE_WARN("replay: a run was handed %s; it is not recorded", m_unreplayable.c_str());
        m_run = replay::Run{};
        return;
    }
    if (m_file.runs.size() >= replay::kMaxRuns ||
        m_fileBodyBytes + m_runBodyBytes > replay::kMaxReplyBytesInFile) {
        KITE_WARN(
            "replay: %s holds as many runs or server replies as a replay may; later runs "
            "are not recorded",
            m_path.c_str());
        return;
    }
    m_fileBodyBytes += m_runBodyBytes;
    m_file.runs.push_back(std::move(m_run));
    m_run = replay::Run{};
    write();
}

bool ReplayRecorder::write() {
    if (m_path.empty())
        return true;
    std::string error;
    if (!replay::save(m_path, m_file, error)) {
        m_error = error;
        KITE_ERROR("replay: %s", error.c_str());
        return false;
    }
    return true;
}
