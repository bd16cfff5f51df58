#pragma once
// Plays the game from its first scene the way a person would: offline on the start-up
// screen, spending in the hub between runs (HubShopper), the endless-run and start buttons of
// the hub, a run flown by the run's autoplay
// bot, and back to the hub. In arena play it goes online into the arena instead: a name when
// asked, the lobby (claiming the three-day reward when it is due), a draw of the score shop
// when the arena score pays for one, an entry it can afford, the item shop's start, the match
// and its settlement, and back to the lobby; with no entry affordable it flies an endless run
// for gold first. It acts only through taps at the middle of a
// button. A run's first deaths take the paid relive (buying its gems when short), later ones
// decline it. To find the buttons it reads the running scene's node tree (the run scene by its tag
// 1234; the start-up screen, the hub, prompts, the pause layer, the relive offer and the result
// screen as children, and their menus); for the summary it reads the registry (`EntityMgr`): the
// run layer, the background's distance, the status panel's score and coins, and the enemy bridge's
// kill count. Online, it reads whether the HTTP queue is busy, to wait in real time.
#include "host/autoplay/AccountTour.h"
#include "host/autoplay/Autoplay.h"
#include "host/autoplay/HubShopper.h"
#include "kite/Ref.h"

namespace kite {
class Node;
class Scene;
}  // namespace kite

class PromptLayer;
class SkyOptionLayer;

class FrontDoorPlayer {
public:
    /// Frames between two looks at the screen (about a third of a second).
    static constexpr unsigned kThinkFrames = 20;
    /// Frames a new screen is looked at before the first tap on it (a second and a half).
    static constexpr unsigned kLookFrames = 90;
    /// Simulated seconds a run may stay on screen after its death before the session gives up
    /// (the result screen's presentation takes a few).
    static constexpr double kStuckAfterDeathSeconds = 60;
    /// Presses of the paid relive a run (the first may only buy the gems for it).
    static constexpr int kReliveTries = 2;

    /// `online`: the player goes online on the start-up screen instead of offline; `arena`
    /// (online only): arena matches instead of endless runs.
    explicit FrontDoorPlayer(bool online = false, bool arena = false)
        : m_online(online),
          m_arena(online && arena),
          m_tour([this](const kite::Node* n) { tapNode(n); }) {}

    /// Looks at the running scene and acts; call once per frame.
    void step();
    /// True once a death has led nowhere for kStuckAfterDeathSeconds.
    bool isStuck() const { return m_stuck; }
    int getRuns() const { return m_runs; }
    int getTaps() const { return m_taps + m_shopper.getTaps(); }
    /// What the runs so far achieved (distance, score and coins summed over the runs).
    autoplay::Summary summary() const;

    /// Launch is done by the caller; runs the director for `seconds` of simulated time with a
    /// player at the front door. `draw` draws each frame with the director's renderer. While
    /// a server request is under way the frames follow real time, as the server's do.
    static autoplay::Summary play(double seconds, bool draw = true, bool online = false,
                                  bool arena = false);

private:
    void lookAtScreen(kite::Scene* scene);
    /// The hub in arena play: one step towards the next match.
    void lookAtArena(SkyOptionLayer* hub);
    /// The score shop over the hub: a draw when the score allows, its prize's OK, then back to
    /// the entrance; true while the shop or a prize notice is shown.
    bool lookAtScoreShop(SkyOptionLayer* hub);
    /// After a death in a match: the settlement's OK once its result is shown.
    void leaveMatch(kite::Node* run);
    void flyRun(kite::Scene* scene);
    /// Taps the first-run guide's mark when one is shown; true while one is.
    bool followGuide(kite::Scene* scene);
    void tapNode(const kite::Node* node);
    void tapAt(const kite::Vec2& point);
    /// A message's OK, a question's Cancel.
    void tapFirstButton(const PromptLayer* prompt);
    void closeRun();

    bool m_online = false;
    bool m_arena = false;
    bool m_matchCounted = false;
    int m_reliveTries = 0;
    int m_matches = 0;
    int m_wins = 0;
    unsigned m_frame = 0;
    kite::Scene* m_screen = nullptr;  // identity only
    unsigned m_screenFrames = 0;
    unsigned m_guideFrames = 0;
    int m_runs = 0;
    int m_taps = 0;
    int m_lottery = 0;
    int m_drawsLeft = 0;
    const kite::Node* m_shopSeenFrom = nullptr;  // identity only
    int m_deaths = 0;
    bool m_stuck = false;
    unsigned m_deadFrames = 0;
    int m_deathDistance = 0;            ///< the distance at the last look after a death
    kite::Scene* m_runScene = nullptr;  // identity only; never dereferenced once left
    kite::RefPtr<autoplay::AutoplayBot> m_bot;
    autoplay::Summary m_totals;
    autoplay::Summary m_current;
    autoplay::AccountTour m_tour;
    HubShopper m_shopper;
};
