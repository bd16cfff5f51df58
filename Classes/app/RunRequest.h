#pragma once
// What a host's command line may ask of the game's runs: a run with a chosen actor, level,
// pet and lucky coin, opened over the launched title, and the boss every run meets. Hosts
// reach the run set-up only through here.
#include <string>

#include "run/RunSetup.h"

namespace app {

using RunChoice = runsetup::RunChoice;

/// Empty when the choice is usable, else one line about the bad value.
std::string validateRun(const RunChoice& choice);
/// Every run meets this boss draw; -1 lets the game draw as usual.
void forceBoss(int draw);
/// Over the title the launch showed: the offline start, the choice, and the loading screen on
/// its way to a run, as from the hub.
void openRun(const RunChoice& choice);

}  // namespace app
