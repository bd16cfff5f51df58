#pragma once
// Getting into a run without the hub: the offline branch of the start-up (first start: a new
// save; later: the stored one), the chosen actor, level, pet and lucky coin, the run's sprite
// sheets and animations, and the run scene. The start-up and loading screens take this over.
#include <optional>
#include <string>
#include <vector>

namespace kite {
class Scene;
}

namespace runsetup {

struct RunChoice {
    std::optional<int> actor;  ///< 0 to 3
    std::optional<int> level;  ///< upgrade level of the chosen actor
    std::optional<int> pet;    ///< 10 to 13
    std::optional<int> lucky;  ///< lucky kind; 601 (none) when not given
};

/// Checks the choice; an empty string when usable, else one line about the bad value.
std::string validate(const RunChoice& choice);
/// Offline start: a first start makes the new player's save, a later one loads it.
void offlineStart();
/// Applies the choice to the save data and the registry.
void applyChoice(const RunChoice& choice);
/// The sheets a run plays with, in loading order, for the chosen actor (the loading
/// screen's own sheet is not among them).
std::vector<std::string> playSheets();
/// The sheets of a run, in loading order: the loading screen's sheet, then playSheets().
std::vector<std::string> runSheets();
/// Loads the run's sheets into the frame cache and registers the run's animations.
void loadRunResources();
/// The run scene (tag 1234) for the save data and registry as they stand.
kite::Scene* buildRunScene();
/// The whole path: offline start, choice, resources; returns the run scene (tag 1234).
kite::Scene* prepareRun(const RunChoice& choice);

}  // namespace runsetup
