#pragma once
// Where the desktop host finds its resources and the server program when no flag says. An
// installed `sky` lives in PREFIX/bin beside PREFIX/share/sky; the program in its build
// folder uses what that build made.
#include <filesystem>
#include <string>

namespace skyhost {

/// The places a build knows about, fixed when it is configured.
struct BuildLayout {
    std::filesystem::path programDir;       // where the build puts `sky`
    std::filesystem::path resDir;           // the build's generated resource folder
    std::filesystem::path installedResDir;  // PREFIX/share/sky of the configured prefix
    std::filesystem::path serverBinary;     // the build's `skyserver`
};

/// The places of this build (from its configuration).
BuildLayout thisBuild();

/// The folder of the running program, links resolved; empty when the system cannot say.
std::filesystem::path runningProgramDir();

/// The resource folder for a program in `programDir`: the build's own for the program in its
/// build folder; else ../share/sky beside the program, else the configured prefix's. When
/// none exists, the one beside the program, so that the warning names where it looked.
std::string defaultResourceDir(const std::filesystem::path& programDir, const BuildLayout& build);

/// The server program to start for online play: the build's for the program in its build
/// folder, else `skyserver` beside the program (as the server package installs it).
std::string defaultServerBinary(const std::filesystem::path& programDir, const BuildLayout& build);

}  // namespace skyhost
