#pragma once
// A bot that plays a run the way a person would: it taps where the nearest monster is so the
// cannon turns to it, fires the skill when it is ready and monsters are about, and taps a
// guide mark's circle. It acts only through injected touches, but it does not only see the
// screen: it reads the game's registry (`EntityMgr`) for the run layer (its guide-mark child
// and the boxes of its pause and item menus, which it never taps by accident), the craft
// (dead or touchable, where its cannon barrel is), the skill panel (shown, ready, its menu
// box), the monsters' positions through the run's enemy bridge, and, for the summary, the
// background's distance, the status panel's score and coins and the enemy bridge's kill
// count. It counts deaths by observing "MSG_UI_ANS_GAMEOVER".
#include <string>

#include "kite/Node.h"
#include "run/RunSetup.h"

namespace autoplay {

/// What a stretch of autoplay achieved.
struct Summary {
    int runs = 0;
    /// Runs that stopped without ending: the craft lay dead 30 s without a result, or the
    /// distance stood still a minute with no boss on stage. A fault of the game, never of play.
    int stuck = 0;
    /// Runs the player left after flying them for kLongestRunSeconds (free relives never end).
    int left = 0;
    int deaths = 0;
    int distance = 0;
    int score = 0;
    int coins = 0;
    int kills = 0;
    /// Play through the hub: the line also gives the save data's gold and gems at the end and
    /// the level-ups and purchases made between runs.
    bool spending = false;
    int gold = 0;
    int gems = 0;
    int upgrades = 0;
    int purchases = 0;
    unsigned frames = 0;
    double simSeconds = 0;
    double wallSeconds = 0;
    /// Online play: the line also gives the mail rewards claimed, the daily rewards collected,
    /// the first-run guide's step (20 once its chain is complete, 0 for a player who never had
    /// it) and the score-lottery prizes won.
    bool online = false;
    int mails = 0;
    int rewards = 0;
    int guideStep = 0;
    int lottery = 0;
    /// Arena play: the line also gives the matches settled, those won and the arena score.
    bool arena = false;
    int matches = 0;
    int wins = 0;
    int arenaScore = 0;
    /// Entries on the layer-stage stack at the end (the hub's and the arena's between matches).
    int stages = 0;
    /// One line of key=value pairs.
    std::string line() const;
};

class AutoplayBot : public kite::Node {
public:
    static constexpr float kThinkInterval = 0.25f;
    static AutoplayBot* create();
    AutoplayBot();
    ~AutoplayBot() override;
    bool init() override;
    void think(float dt);
    void onDeath(kite::Ref* object);
    int getDeaths() const { return m_deaths; }
    int getTouches() const { return m_touches; }

private:
    void tap(const kite::Vec2& p);
    /// A point on the line from the barrel through the target that lies on no button.
    bool clearOfButtons(const kite::Vec2& from, const kite::Vec2& target, kite::Vec2& out) const;
    int m_deaths = 0;
    int m_touches = 0;
    int m_touchId = 0;
};

/// A player leaves a run that has lasted this long (a lucky coin that relives every crash
/// would otherwise keep one run going for ever).
inline constexpr double kLongestRunSeconds = 480;

/// Runs the director for `seconds` of simulated time with the bot playing runs prepared from
/// the choice: when a run has ended (its result shown for 2 s), got stuck, or lasted
/// kLongestRunSeconds, a new one starts. The numbers are summed over the runs. `draw` draws
/// each frame with the director's renderer.
Summary run(double seconds, const runsetup::RunChoice& choice, bool draw = true);

}  // namespace autoplay
