#pragma once
// What a replay reads from the game and puts back into it: the start of a run (clock, save
// data, settings), its figures at the end, and the checksum of its state.
#include "replay/Replay.h"

namespace kite {
class Scene;
}

namespace runsnapshot {

/// The start of the run being built now.
replay::RunStart captureStart();
/// Puts the start back into the registry, the settings and the clock, then builds the run;
/// returns its scene, or null.
kite::Scene* buildRun(const replay::RunStart& start);
/// True while a run layer is on stage.
bool runAlive();
/// The run's figures now (`steps` left 0).
replay::RunEnd figures();
/// The run's inputs so far start again from none (a run is built).
void resetInputs();
/// The run received this input: it joins the run's state, so that a replay whose inputs
/// were changed (moved, a step late) is caught at the next checksum even where the change
/// made no difference yet.
void noteInput(const replay::Input& input);
/// A checksum of the run's state: score, distance, coins, kills, the craft's health and
/// position, the enemies on stage, the random stream's position and the inputs so far.
uint32_t checksum();

}  // namespace runsnapshot
