#pragma once
// `skyserver admin --db FILE <command> ...`: the operator's command line on the database file.

namespace skyserver {

/// Runs the command line after "admin"; returns the process exit code.
int runAdminCommand(int argc, char** argv);

}  // namespace skyserver
