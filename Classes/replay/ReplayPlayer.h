#pragma once
// Plays one recorded run back: builds it as it was built, gives each input back at the step
// the run consumed it (delivered at the start of that step, before anything moves), hands
// each server reply to the server client at the step it was delivered, through the HTTP
// queue's own delivery (no request leaves the process meanwhile), and each gem count the host
// handed in at its step (the host itself is shut out). It compares the state checksums as it
// goes and, at the recorded end, the figures. The first step that went another way is kept;
// the run plays on to its end all the same.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/HttpProxy.h"
#include "replay/Replay.h"
#include "replay/RunHook.h"

namespace kite {
class Scene;
}
class HostBridge;

class ReplayPlayer : public replay::RunListener, public net::ReplyTap {
public:
    explicit ReplayPlayer(const replay::Run& run);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Builds the run; the caller puts the scene on stage. Null when it cannot be built.
    kite::Scene* start();
    /// True once the recorded end was reached.
    bool isDone() const { return m_done; }
    /// True while every checksum and, at the end, the figures agree with the recording.
    bool isFaithful() const { return m_divergedAt < 0; }
    /// The first step at which the state differed from the recording (-1: none).
    long divergedAt() const { return m_divergedAt; }
    /// One line about the divergence, or empty.
    const std::string& divergence() const { return m_divergence; }
    /// The figures the run came to on playback (valid once done).
    const replay::RunEnd& result() const { return m_result; }

    /// The figures the run's settlement reported on playback, with the kills at that step;
    /// `steps` is the step it settled at. Empty until the run settles.
    const std::optional<replay::RunEnd>& settlement() const { return m_settlement; }

    void onRunBuilt() override;
    void onBackground(bool) override {}
    void onGemsHandedIn(bool set, int count, bool inPurchase) override;
    void onRequest(const kite::Ref* target, net::SEL_HttpResponse callback) override;
    void onReply(const kite::Ref* target, net::SEL_HttpResponse callback, bool transferred,
                 const std::string& body) override;
    /// The host's answer to a purchase asked for now: the gems it handed in inside that call.
    void answerPurchase();
    void onSettlement(int score, int gold, int distance) override;

private:
    void onStep();
    uint32_t stepNow() const;
    void queueInputsOf(uint32_t step);
    void handInAt(uint32_t step, bool inPurchase);
    void diverge(uint32_t step, const std::string& why);

    const replay::Run& m_run;
    std::vector<bool> m_trips;  ///< the next step's: true to the background, false back
    size_t m_nextInput = 0;
    size_t m_nextReply = 0;
    size_t m_nextChecksum = 0;
    std::vector<bool> m_handedIn;  ///< per recorded hand-in: given back already
    std::vector<int> m_asked;      ///< per reply kind: requests on their way
    unsigned m_base = 0;
    bool m_built = false;
    bool m_done = false;
    long m_divergedAt = -1;
    std::string m_divergence;
    replay::RunEnd m_result;
    std::unique_ptr<HostBridge> m_host;
    HostBridge* m_hostBefore = nullptr;
    bool m_scriptedBefore = false;
    std::optional<replay::RunEnd> m_settlement;
};
