/*
 * Plays one recorded run through the real game and finds the first step where it goes another way.
 * start puts in a silent host and a scripted HTTP proxy, then builds the run from its recorded
 * start. From then on onStep, called by the director, gives out gems, compares checksums, looks
 * for the end, scripts the replies and queues the next step's inputs. All of it is timed by steps
 * counted from m_base, which onRunBuilt sets. A divergence is noted but does not stop the
 * playback; the destructor takes the global hooks out again.
 */
#include "replay/ReplayPlayer.h"

#include "host/HostBridge.h"
#include "host/HostCallbacks.h"
#include "kite/Application.h"
#include "kite/Director.h"
#include "replay/ReplyRoutes.h"
#include "replay/RunSnapshot.h"

namespace {

/// The host while a run plays back: it answers a purchase with the recorded gems and does
/// nothing else (no server, no store, no dialog).
class ReplayHost : public HostBridge {
public:
    explicit ReplayHost(ReplayPlayer* player) : m_player(player) {}
    int getNetState() override { return 0; }
    void sendIp(const std::string&) override {}
    // The gems are handed in before this call returns, just as a hand-in marked inPurchase was
    // recorded. The arguments play no part: the step alone picks the hand-ins.
    void MessageRechange(int, int, int) override { m_player->answerPurchase(); }
    void buyGoods(const std::string&, const std::string&, const std::string&) override {}
    void useGoods(const std::string&, const std::string&, const std::string&) override {}
    void showFeedBackDialog() override {}
    void OpenUri() override {}

private:
    ReplayPlayer* m_player;
};

}  // namespace

ReplayPlayer::ReplayPlayer(const replay::Run& run)
    : m_run(run), m_handedIn(run.handIns.size(), false), m_asked(replay::kReplyKinds, 0) {
    // Replies to these requests may arrive although the run never makes them itself; without the
    // count onReply would report them as unasked. Each kind must be below kReplyKinds, which
    // decode makes sure of.
    for (uint8_t kind : run.start.pending)
        ++m_asked[kind];
}

ReplayPlayer::~ReplayPlayer() {
    // The observer holds a bare `this`, so it must not outlive the player.
    kite::Director::getInstance()->setStepObserver(nullptr);
    if (replay::runListener() == this)
        replay::setRunListener(nullptr);
    // The earlier host goes back only if ours is still the current one; a host installed since
    // then is left in place.
    if (m_host && HostBridge::current() == m_host.get())
        HostBridge::install(m_hostBefore);
    // m_host is set only by start, so a player that was never started leaves the proxy's tap and
    // mode alone.
    if (m_host) {
        net::HttpProxy::setReplyTap(nullptr);
        if (net::HttpProxy* proxy = net::HttpProxy::instanceIfAny())
            proxy->setScripted(m_scriptedBefore);
    }
}

kite::Scene* ReplayPlayer::start() {
    // Set before buildRun, since m_built, tested right after it, becomes true only in onRunBuilt.
    replay::setRunListener(this);
    m_host = std::make_unique<ReplayHost>(this);
    m_hostBefore = HostBridge::current();
    HostBridge::install(m_host.get());
    // Made before the run if it is not yet, so that its delivery comes first in every step,
    // as in the recorded game, where it was made at launch.
    net::HttpProxy* proxy = net::HttpProxy::instance();
    m_scriptedBefore = proxy->isScripted();
    proxy->setScripted(true);
    net::HttpProxy::setReplyTap(this);
    kite::Scene* scene = runsnapshot::buildRun(m_run.start);
    // The hooks installed above stay in place on this path until the player is destroyed.
    if (!scene || !m_built)
        return nullptr;
    kite::Director::getInstance()->setStepObserver([this] { onStep(); });
    // onStep queues inputs one step ahead, so those of step 0 have to be queued here.
    queueInputsOf(0);
    return scene;
}

void ReplayPlayer::onRunBuilt() {
    kite::Director* d = kite::Director::getInstance();
    // Within a step the base lies one frame further on. If the run is built inside a step at frame
    // 100, the base is 101: frames 100 and 101 both count as step 0, and 102 is step 1.
    m_base = d->getTotalFrames() + (d->isInStep() ? 1 : 0);
    m_built = true;
    runsnapshot::resetInputs();
}

uint32_t ReplayPlayer::stepNow() const {
    const unsigned frames = kite::Director::getInstance()->getTotalFrames();
    // Before the base is reached the unsigned difference would wrap to a huge step, so it is held
    // at 0.
    return frames > m_base ? frames - m_base : 0;
}

void ReplayPlayer::onRequest(const kite::Ref* target, net::SEL_HttpResponse callback) {
    const int kind = replay::replyKind(target, callback);
    // A negative kind is a request without a reply route. Those made before the run was built are
    // covered by the recorded pending list.
    if (kind < 0 || !m_built || m_done)
        return;
    runsnapshot::noteRequest(stepNow(), kind);
    ++m_asked[size_t(kind)];
}

void ReplayPlayer::onReply(const kite::Ref* target, net::SEL_HttpResponse callback,
                           bool transferred, const std::string& body) {
    const int kind = replay::replyKind(target, callback);
    if (kind < 0 || m_done)
        return;
    const uint32_t step = stepNow();
    runsnapshot::noteReply(step, kind, transferred, body);
    // A reply nobody asked for is no server's: a file that carries one was made up.
    if (m_asked[size_t(kind)] == 0)
        diverge(step, std::string("a reply to ") + replay::replyRoute(kind).endpoint +
                          " came with no such request on its way");
    else
        --m_asked[size_t(kind)];
}

void ReplayPlayer::onGemsHandedIn(bool set, int count, bool inPurchase) {
    runsnapshot::noteHandIn(stepNow(), set, count, inPurchase);
}

void ReplayPlayer::handInAt(uint32_t step, bool inPurchase) {
    for (size_t i = 0; i < m_run.handIns.size(); ++i) {
        const replay::HandIn& in = m_run.handIns[i];
        if (in.step != step || in.inPurchase != inPurchase || m_handedIn[i])
            continue;
        // Marked before the callback runs, so if the gems lead to another purchase at once, the
        // nested call skips this entry.
        m_handedIn[i] = true;
        const std::string count = std::to_string(in.count);
        if (in.kind == replay::HandIn::Kind::SetGems)
            HostCallbacks::sendRefashDiamndCount(count);
        else
            HostCallbacks::sendAddDiamndCount(count);
    }
}

void ReplayPlayer::answerPurchase() {
    if (m_built && !m_done)
        handInAt(stepNow(), true);
}

void ReplayPlayer::onSettlement(int score, int gold, int distance) {
    // Only the first settlement counts.
    if (m_settlement || m_done)
        return;
    replay::RunEnd s;
    const unsigned frames = kite::Director::getInstance()->getTotalFrames();
    s.steps = frames > m_base ? frames - m_base : 0;
    s.score = score;
    s.coins = gold;
    s.distance = distance;
    s.kills = runsnapshot::figures().kills;
    m_settlement = s;
    // A run recorded up to its settlement (as a client sends it) stopped here, in the middle
    // of the step before its recorded end: when it stands as recorded, it ends here too.
    replay::RunEnd now = runsnapshot::figures();
    // The step count is set equal so that the comparison below is about score, distance, coins and
    // kills alone. With a recorded end at 600, a settlement at step 599 with the same figures ends
    // the playback; with other figures it goes on and onStep judges the end.
    now.steps = m_run.end.steps;
    if (s.steps + 1 == m_run.end.steps && now == m_run.end) {
        m_result = now;
        m_done = true;
    }
}

void ReplayPlayer::queueInputsOf(uint32_t step) {
    kite::Director* d = kite::Director::getInstance();
    using K = replay::Input::Kind;
    // Takes only inputs of exactly this step, so the list must be in step order and the calls must
    // come for every step in turn: an input that was passed over would hold up all those behind
    // it.
    for (; m_nextInput < m_run.inputs.size() && m_run.inputs[m_nextInput].step == step;
         ++m_nextInput) {
        const replay::Input& in = m_run.inputs[m_nextInput];
        runsnapshot::noteInput(in);
        kite::InputEvent e;
        if (in.isTouch()) {
            // The touch kinds 0 to 3 are passed on as the event's phase number, so the two
            // numberings have to stay in line.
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
    // Only the first divergence is kept, since later ones may merely follow from it. A negative
    // m_divergedAt means there is none.
    if (m_divergedAt >= 0)
        return;
    m_divergedAt = long(step);
    m_divergence = "the replay went another way at step " + std::to_string(step) + ": " + why;
}

void ReplayPlayer::onStep() {
    if (m_done)
        return;
    const uint32_t step = stepNow();
    // The trips to the background of this step (its touches were delivered already).
    for (bool background : m_trips)
        if (kite::Application* app = kite::Application::getInstance()) {
            if (background)
                app->applicationDidEnterBackground();
            else
                app->applicationWillEnterForeground();
        }
    m_trips.clear();
    // A purchase answered in the last step that the run did not ask for there.
    for (size_t i = 0; i < m_run.handIns.size(); ++i)
        if (!m_handedIn[i] && m_run.handIns[i].inPurchase && m_run.handIns[i].step < step) {
            diverge(m_run.handIns[i].step, "the host answered a purchase the run did not ask for");
            m_handedIn[i] = true;
        }
    // Gems that came outside a purchase call; those inside one wait for answerPurchase.
    handInAt(step, false);
    if (!runsnapshot::runAlive()) {
        diverge(step, "the run left the stage before its recorded end at step " +
                          std::to_string(m_run.end.steps));
        m_result = runsnapshot::figures();
        m_result.steps = step;
        m_done = true;
        return;
    }
    // Done before the end is tested, so a checksum at the very last step still counts. Checksum
    // steps strictly rise, so one comparison per step is enough.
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
    // This step's replies, for the HTTP queue's delivery in this step's timers.
    if (net::HttpProxy* proxy = net::HttpProxy::instanceIfAny())
        for (; m_nextReply < m_run.replies.size() && m_run.replies[m_nextReply].step <= step;
             ++m_nextReply) {
            const replay::Reply& r = m_run.replies[m_nextReply];
            const replay::ReplyRoute& route = replay::replyRoute(r.kind);
            proxy->script(replay::replyTarget(), route.handler, const_cast<char*>(route.endpoint),
                          r.transferred, r.body);
        }
    // This step's touches were delivered before the observer ran, so an input of step 120 has to
    // be queued during step 119.
    queueInputsOf(step + 1);
}
