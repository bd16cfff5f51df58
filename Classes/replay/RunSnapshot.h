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
/// The run made a request of this kind (ReplyRoutes), was handed a reply, or the host
/// handed it gems: they join the run's state the same way.
void noteRequest(uint32_t step, int kind);
/// The reply and the hand-in are made here, at the step given, and handed back.
replay::Reply noteReply(uint32_t step, int kind, bool transferred, const std::string& body);
replay::HandIn noteHandIn(uint32_t step, bool set, int count, bool inPurchase);
/// A checksum of the run's state: score, distance, coins, kills, the craft's health and
/// position, the enemies on stage, the random stream's position, the gems and items the run
/// may spend, the boss's points, and the inputs, requests and replies so far.
uint32_t checksum();

}  // namespace runsnapshot
