// skyverify: replays the one run of a replay file without drawing or sound, as the server
// that checks results does, and says on one line what it came to (the lines and exit codes are
// in kHelp below). The file is data only: nothing in it names a path, a program or an option.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "host/desktop/InstallLayout.h"
#include "kite/AudioEngine.h"
#include "kite/Director.h"
#include "kite/FileUtils.h"
#include "kite/Renderer.h"
#include "kite/Scene.h"
#include "kite/UserDefault.h"
#include "replay/Replay.h"
#include "replay/ReplayPlayer.h"

namespace fs = std::filesystem;

namespace {

enum Exit { kSettled = 0, kDiverged = 1, kRefused = 2, kUnsettled = 3, kUsage = 4 };

constexpr const char* kHelp =
    "Usage: skyverify [--resources DIR] FILE|-\n"
    "Replays the one run of a Sky replay FILE (standard input for -) without drawing or sound,\n"
    "as the game server does to check a result, and prints what it came to on one line:\n"
    "  settled fight=F score=S gold=G distance=D kills=K steps=N   (exit 0)\n"
    "  diverged fight=F step=N      the run went another way than recorded (exit 1)\n"
    "  unsettled fight=F steps=N    it replayed as recorded but never settled (exit 3)\n"
    "A file of another format or build, damaged, or of more than one run is refused (exit 2);\n"
    "a bad command line exits with 4.\n"
    "\n"
    "Options:\n"
    "  --resources DIR        the game's resource folder (default: the one sky uses)\n"
    "  --help                 show this text and exit\n"
    "  --version              show the version and exit\n";

/// Reads at most one byte more than a replay may hold, so an oversized one is refused whole.
bool readAll(std::istream& in, std::string& out) {
    out.clear();
    char buffer[8192];
    while (in && out.size() <= replay::kMaxFileBytes) {
        in.read(buffer, sizeof buffer);
        out.append(buffer, size_t(in.gcount()));
    }
    return !in.bad();
}

/// Ends the process without the teardown of the game's singletons: one run per process.
[[noreturn]] void finish(int code, const fs::path& folder) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::error_code ec;
    fs::remove_all(folder, ec);
    std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    std::string resources =
        skyhost::defaultResourceDir(skyhost::runningProgramDir(), skyhost::thisBuild());
    std::string input;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::fputs(kHelp, stdout);
            return kSettled;
        }
        if (a == "--version") {
            std::printf("skyverify %s\n", SKY_VERSION);
            return kSettled;
        }
        if (a == "--resources" && i + 1 < argc) {
            resources = argv[++i];
        } else if (input.empty() && (a == "-" || a.rfind("--", 0) != 0)) {
            input = a;
        } else {
            std::fprintf(stderr, "usage: skyverify [--resources DIR] FILE|-\n");
            return kUsage;
        }
    }
    if (input.empty()) {
        std::fprintf(stderr, "usage: skyverify [--resources DIR] FILE|-\n");
        return kUsage;
    }
    std::string bytes;
    std::string error;
    replay::File file;
    if (input == "-") {
        if (!readAll(std::cin, bytes)) {
            std::fprintf(stderr, "skyverify: cannot read standard input\n");
            return kRefused;
        }
        if (!replay::decode(bytes, file, error)) {
            std::fprintf(stderr, "skyverify: %s\n", error.c_str());
            return kRefused;
        }
    } else if (!replay::load(input, file, error)) {
        std::fprintf(stderr, "skyverify: %s\n", error.c_str());
        return kRefused;
    }
    if (file.runs.size() != 1) {
        std::fprintf(stderr, "skyverify: the file holds %zu runs, not one\n", file.runs.size());
        return kRefused;
    }

    // The run writes its save data and settings: into a folder of its own, gone at the end.
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "skyverify-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "skyverify: cannot make a folder to replay in\n");
        return kUsage;
    }
    const fs::path folder = pattern;
    kite::FileUtils::getInstance()->setResourceRoot(resources);
    kite::FileUtils::getInstance()->setWritablePath(folder.string());
    kite::UserDefault::setFilePath((folder / "settings.txt").string());
    kite::AudioEngine::setBackendKind("null");
    std::unique_ptr<kite::Renderer> renderer = kite::createNullRenderer();
    kite::Director* director = kite::Director::getInstance();
    director->setRenderer(renderer.get());
    director->setHostInputEnabled(false);

    const replay::Run& run = file.runs.front();
    ReplayPlayer player(run);
    kite::Scene* scene = player.start();
    if (!scene) {
        std::fprintf(stderr, "skyverify: the run cannot be built\n");
        finish(kRefused, folder);
    }
    director->runWithScene(scene);
    // The file's own bound on its steps holds the loop; a little over it ends a run that
    // does not finish however it went.
    for (uint32_t step = 0; !player.isDone() && step <= replay::kMaxSteps + 1; ++step)
        director->mainLoop(false);
    const int fight = run.start.fightId;
    if (!player.isDone() || !player.isFaithful()) {
        std::fprintf(stderr, "skyverify: %s\n",
                     player.isDone() ? player.divergence().c_str() : "the run never ended");
        std::printf("diverged fight=%d step=%ld\n", fight,
                    player.isDone() ? player.divergedAt() : long(replay::kMaxSteps));
        finish(kDiverged, folder);
    }
    const auto& settled = player.settlement();
    if (!settled) {
        std::printf("unsettled fight=%d steps=%u\n", fight, player.result().steps);
        finish(kUnsettled, folder);
    }
    std::printf("settled fight=%d score=%d gold=%d distance=%d kills=%d steps=%u\n", fight,
                settled->score, settled->coins, settled->distance, settled->kills,
                player.result().steps);
    finish(kSettled, folder);
}
