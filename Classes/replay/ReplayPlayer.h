#pragma once
// Plays one recorded run back: builds it as it was built, gives each input back at the step
// the run consumed it (delivered at the start of that step, before anything moves), compares
// the state checksums as it goes and, at the recorded end, the figures. The first step that
// went another way is kept; the run plays on to its end all the same.
#include <string>
#include <vector>

#include "replay/Replay.h"
#include "replay/RunHook.h"

namespace kite {
class Scene;
}

class ReplayPlayer : public replay::RunListener {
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

    void onRunBuilt() override;
    void onBackground(bool) override {}

private:
    void onStep();
    void queueInputsOf(uint32_t step);
    void diverge(uint32_t step, const std::string& why);

    const replay::Run& m_run;
    std::vector<bool> m_trips;  ///< the next step's: true to the background, false back
    size_t m_nextInput = 0;
    size_t m_nextChecksum = 0;
    unsigned m_base = 0;
    bool m_built = false;
    bool m_done = false;
    long m_divergedAt = -1;
    std::string m_divergence;
    replay::RunEnd m_result;
};
