#pragma once
// Plays back every run of a replay file, one after another as autoplay plays its runs, and
// sums them into the same summary line. It works step by step, so that a window host can
// drive it at the game's pace and a headless one as fast as the machine goes; both give the
// same line and the same checksums.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/autoplay/Autoplay.h"
#include "replay/Replay.h"

class ReplayPlayer;

namespace autoplay {

class ReplayDriver {
public:
    ReplayDriver();
    ~ReplayDriver();
    ReplayDriver(const ReplayDriver&) = delete;
    ReplayDriver& operator=(const ReplayDriver&) = delete;

    /// Reads the file; false with one line in `error` when it does not check out (then
    /// nothing is played).
    bool load(const std::string& path, std::string& error);
    /// The same from the file's bytes.
    bool loadBytes(const std::string& bytes, std::string& error);
    /// The runs read.
    const replay::File& file() const { return m_file; }
    /// Puts the first run on stage; the host's own touches and keys are ignored from now on.
    bool begin();
    /// After each step: ends a run that reached its recorded end and starts the next one;
    /// false once every run has been played.
    bool afterStep();
    /// The runs played so far.
    const Summary& summary() const { return m_summary; }
    /// One line per run that went another way than recorded.
    const std::vector<std::string>& divergences() const { return m_divergences; }
    /// Runs were played and each one agreed with its recording.
    bool isFaithful() const { return m_divergences.empty(); }
    /// The figures each played run came to.
    const std::vector<replay::RunEnd>& results() const { return m_results; }

    void countDeath() {
        if (m_playing)
            ++m_summary.deaths;
    }

private:
    bool startRun();

    replay::File m_file;
    size_t m_next = 0;
    std::unique_ptr<ReplayPlayer> m_player;
    bool m_playing = false;
    bool m_inGap = false;
    bool m_finished = false;
    bool m_began = false;
    Summary m_summary;
    std::vector<std::string> m_divergences;
    std::vector<replay::RunEnd> m_results;
    kite::RefPtr<kite::Ref> m_deathWatch;
};

/// What a replay came to on playback.
struct Playback {
    /// The runs summed as autoplay sums them (the line `sky --replay` prints).
    Summary summary;
    /// The file's runs as recorded (their start: actor, pet, lucky kind, fight, ...).
    std::vector<replay::Run> recorded;
    /// The figures each run came to, in the file's order.
    std::vector<replay::RunEnd> runs;
    /// One line about each run that went another way than recorded (none: all faithful).
    std::vector<std::string> divergences;
};

/// Plays every run of a replay's bytes, as a verifier does: in this process, with the game
/// launched and its resources set, never talking to a server or the host. nullopt (with
/// `error`) when the bytes do not check out; then nothing ran. `draw` draws each step with
/// the director's renderer.
std::optional<Playback> playReplay(const std::string& bytes, std::string& error, bool draw = false);

/// Plays every run of the file headless; nullopt (with `error`) when the file does not check
/// out. A line about each run that went another way than recorded goes to `divergences`.
std::optional<Summary> replayFile(const std::string& path, std::string& error,
                                  std::vector<std::string>& divergences, bool draw = true);

}  // namespace autoplay
