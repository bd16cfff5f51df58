#pragma once
// Records the runs played while it lives into one replay file: each run from the moment its
// layer is built to the moment it leaves the stage (or the recorder finishes), with every
// input the director delivers, every server reply the HTTP queue hands the server client and
// every gem count the host hands in, a checksum every second and the figures it ended with.
// The file is written again after each run, so a session cut short keeps the runs it
// finished. Make it before the game's first request: it counts the requests on their way.
// Without a path it keeps no file: it only hands each run, as it stood at its settlement, to
// the settlement handler (the client sends it to the server that checks the result).
#include <functional>
#include <string>
#include <vector>

#include "kite/Director.h"
#include "net/HttpProxy.h"
#include "replay/Replay.h"
#include "replay/RunHook.h"

class ReplayRecorder : public replay::RunListener, public net::ReplyTap {
public:
    /// Receives the run as it stands when its settlement's figures are fixed, in the middle of
    /// that step (a player of the run stops there too).
    using SettlementHandler = std::function<void(const replay::Run& run)>;

    /// Records into the file at `path`; an empty path keeps nothing but the settlement cuts.
    explicit ReplayRecorder(std::string path);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Ends the run under way and writes the file; false (with `error()`) when it cannot.
    bool finish();
    const replay::File& file() const { return m_file; }
    const std::string& error() const { return m_error; }

    void onRunBuilt() override;
    void onBackground(bool background) override;
    void onGemsHandedIn(bool set, int count, bool inPurchase) override;
    void onRequest(const kite::Ref* target, net::SEL_HttpResponse callback) override;
    void onReply(const kite::Ref* target, net::SEL_HttpResponse callback, bool transferred,
                 const std::string& body) override;
    void onSettlement(int score, int gold, int distance) override;
    void setSettlementHandler(SettlementHandler handler) { m_onSettlement = std::move(handler); }

private:
    void onInput(const kite::InputEvent& input);
    void onStep();
    uint32_t stepNow() const;
    void add(replay::Input::Kind kind, int id = 0, float x = 0, float y = 0);
    void endRun();
    bool write();

    std::string m_path;
    std::string m_error;
    replay::File m_file;
    replay::Run m_run;
    bool m_recording = false;
    /// Why the run under way cannot be recorded (a reply too large to keep, one with the
    /// login token), or empty.
    std::string m_unreplayable;
    unsigned m_base = 0;
    /// The reply bytes of the run under way and of the runs in the file.
    size_t m_runBodyBytes = 0;
    size_t m_fileBodyBytes = 0;
    /// The requests on their way, by kind, oldest first.
    std::vector<uint8_t> m_pending;
    SettlementHandler m_onSettlement;
};
