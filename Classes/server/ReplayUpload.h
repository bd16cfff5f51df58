#pragma once
// After an online run settles, its replay goes to the server, which replays it to check the
// settlement's figures. The recorder hands the run over as it stood at its settlement.
#include "replay/Replay.h"

namespace replayupload {

/// Queues the run's replay for the server when it was an online run with a fight of its own;
/// does nothing otherwise.
void send(const replay::Run& run);

}  // namespace replayupload
