/*
 * Works out the default paths of the resources and the server program from the folder the running
 * program sits in. Both lookups first ask whether that folder is the build's own, and only
 * otherwise go by an installed tree.
 */
#include "InstallLayout.h"

// The build fills these in; a program built without them finds only an installed tree.
#ifndef SKY_BUILD_PROGRAM_DIR
#define SKY_BUILD_PROGRAM_DIR ""
#endif
#ifndef SKY_BUILD_RES_DIR
#define SKY_BUILD_RES_DIR ""
#endif
#ifndef SKY_INSTALLED_RES_DIR
#define SKY_INSTALLED_RES_DIR ""
#endif
#ifndef SKY_SERVER_BINARY
#define SKY_SERVER_BINARY ""
#endif

namespace skyhost {

namespace fs = std::filesystem;

namespace {

// Compares the folders on disk, not their spelling, so a link to the build folder matches too. A
// folder that cannot be examined sets `ec` and counts as no match.
bool isBuildProgram(const fs::path& programDir, const BuildLayout& build) {
    std::error_code ec;
    return !programDir.empty() && !build.programDir.empty() &&
           fs::equivalent(programDir, build.programDir, ec);
}

}  // namespace

BuildLayout thisBuild() {
    return {SKY_BUILD_PROGRAM_DIR, SKY_BUILD_RES_DIR, SKY_INSTALLED_RES_DIR, SKY_SERVER_BINARY};
}

fs::path runningProgramDir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

std::string defaultResourceDir(const fs::path& programDir, const BuildLayout& build) {
    if (isBuildProgram(programDir, build))
        return build.resDir.string();
    // Works on the text alone: /opt/bin gives /opt/share/sky, whether or not that exists.
    const fs::path beside = (programDir / ".." / "share" / "sky").lexically_normal();
    std::error_code ec;
    if (fs::is_directory(beside, ec))
        return beside.string();
    if (fs::is_directory(build.installedResDir, ec))
        return build.installedResDir.string();
    return beside.string();
}

std::string defaultServerBinary(const fs::path& programDir, const BuildLayout& build) {
    if (isBuildProgram(programDir, build))
        return build.serverBinary.string();
    return (programDir / "skyserver").string();
}

}  // namespace skyhost
