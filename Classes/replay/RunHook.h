#pragma once
// Where a run tells the replay side about itself: the run layer calls runBuilt when it is
// built, hosts send the application's trips to the background through here, and the gems a
// host hands in are told here, so that a recorder sees them and a player can give them back
// at the same step.

namespace replay {

class RunListener {
public:
    virtual ~RunListener() = default;
    /// A run layer is being built, before it seeds its random stream.
    virtual void onRunBuilt() = 0;
    /// The application went to the background (true) or came back.
    virtual void onBackground(bool background) = 0;
    /// The host hands in gems: `set` to that count, else added; `inPurchase` inside the
    /// game's call asking for a payment.
    virtual void onGemsHandedIn(bool set, int count, bool inPurchase) = 0;
    /// The run ends and fixes the figures its settlement reports: the score and gold with
    /// their bonuses, and the distance flown.
    virtual void onSettlement(int /*score*/, int /*gold*/, int /*distance*/) {}
};

/// The one listener (a recorder or a player), or null.
void setRunListener(RunListener* listener);
RunListener* runListener();
/// Called by the run layer as it is built.
void runBuilt();
/// Called by the run layer when the run ends for good, with its settlement's figures.
void runSettles(int score, int gold, int distance);
/// A host's: the application goes to the background or comes back.
void moveApplication(bool background);
/// The host hands in gems (before they are counted).
void gemsHandedIn(bool set, int count);

}  // namespace replay
