#pragma once
// One run of the verifier program in a child process of its own (spawned, at a lower priority
// than the server): a fixed command line (the program and "-", no shell), the replay through a pipe
// on its standard input, its answer read from its standard output, a time limit (killed when it
// overruns) and always reaped. Nothing of the replay reaches the command line or a path.

#include <chrono>
#include <string>

#include "Replays.h"

namespace skyserver {

struct VerifierRun {
    int exitCode = -1;      // -1: killed or crashed; 127: could not be started
    bool timedOut = false;  // killed at the time limit
    std::string out;        // standard output (at most a few KiB)
    std::string err;        // standard error (likewise)
};

/// Runs `program -` with `input` on its standard input; at most `limit` of wall time.
VerifierRun runVerifier(const std::string& program, const std::string& input,
                        std::chrono::milliseconds limit);

/// What the run came to, as the verdict reads it.
Simulation simulate(const std::string& program, const std::string& replay,
                    std::chrono::milliseconds limit);

}  // namespace skyserver
