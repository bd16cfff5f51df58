#pragma once
// What the server runs with: built-in defaults, then a configuration file, then the command
// line. The file holds `key = value` lines whose keys are the long options without their
// dashes (`listen`, `console`, `console-password-file`, `db`, `db-connections`, `admin-loopback`,
// `behind-proxy`, `seed`, `accounts-per-hour`, `clock-rate`, `verifier`, `verifiers`,
// `verify-runs`, `rank-verified-only`, `verbose`); `#` starts a comment.

#include <filesystem>
#include <string>
#include <vector>

#include "GameServer.h"

namespace skyserver {

struct ServerConfig {
    std::string db;
    std::string listen = "127.0.0.1:8090";
    std::string console;              // the operator's address (metrics); empty: none
    std::string consolePasswordFile;  // required for a console off loopback
    ServerOptions options;
    bool help = false;
    bool version = false;
};

/// The file an installed server reads when `--config` names none: PREFIX/etc/skyserver.conf
/// for a program in PREFIX/bin, and /etc/skyserver.conf for one in /usr/bin.
std::filesystem::path defaultConfigPath(const std::filesystem::path& programDir);

/// Reads a configuration file over `config`. False, with "FILE:LINE: problem" in `error`, when
/// the file cannot be read or a line is not a known key with a usable value.
bool readConfigFile(const std::filesystem::path& path, ServerConfig& config, std::string& error);

/// Loads the configuration the command line asks for: the file of `--config` (which must
/// exist) or else the default file when there is one, then the options themselves. False with
/// a message in `error` on a bad option, value or file.
bool loadConfig(const std::vector<std::string>& args, const std::filesystem::path& programDir,
                ServerConfig& config, std::string& error);

/// The text of `skyserver --help`, in the layout `help2man` reads.
const char* helpText();

}  // namespace skyserver
