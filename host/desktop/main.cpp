// The desktop host: opens the window (or runs headless), hands the game its host services
// and values, and drives the engine until the window closes or the game ends.
#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DesktopBridge.h"
#include "Flags.h"
#include "InstallLayout.h"
#include "LocalServer.h"
#include "app/AppEntry.h"
#include "app/RunRequest.h"
#include "host/ServerAddress.h"
#include "host/autoplay/Autoplay.h"
#include "host/autoplay/FrontDoorPlayer.h"
#include "host/autoplay/ReplayDriver.h"
#include "kite/Application.h"
#include "kite/AudioEngine.h"
#include "kite/Clock.h"
#include "kite/Director.h"
#include "kite/EditBox.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"
#include "kite/Renderer.h"
#include "kite/Window.h"
#include "replay/ReplayRecorder.h"
#include "replay/RunHook.h"
#include "server/ReplayUpload.h"

namespace {

// The fastest game clock the server takes; a headless bot outruns real time by far less.
constexpr int kHeadlessServerClockRate = 1000;

std::atomic<bool> g_stop{false};

void onSignal(int) {
    g_stop = true;
}

bool confirmWithMessageBox(const std::string& title, const std::string& message) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Buy (test)"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        KITE_WARN("host: cannot show the test purchase box (%s); declined", SDL_GetError());
        return false;
    }
    return pressed == 1;
}

void setBackground(bool background) {
    // Through the replay's door, so that a recording keeps the pause it causes.
    replay::moveApplication(background);
}

/// The recorder of the session's runs: into the file of --record, and in any case each online
/// run up to its settlement, whose replay goes to the server that checks it.
std::unique_ptr<ReplayRecorder> g_recorder;

/// With --record-settled: the run as the server would get it, in a file of its own.
void writeSettled(const std::string& dir, const replay::Run& run) {
    static int count = 0;
    replay::File file;
    file.build = replay::buildIdentity();
    file.runs.push_back(run);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path =
        (std::filesystem::path(dir) / ("settled-" + std::to_string(++count) + ".bin")).string();
    std::string error;
    if (!replay::save(path, file, error))
        std::fprintf(stderr, "sky: %s\n", error.c_str());
}

app::RunChoice runChoice(const skyhost::Options& o) {
    app::RunChoice c;
    c.actor = o.actor;
    c.level = o.level;
    c.pet = o.pet;
    c.lucky = o.lucky;
    return c;
}

const char* audioKindName(kite::AudioEvent::Kind k) {
    using K = kite::AudioEvent::Kind;
    switch (k) {
        case K::PlayMusic:
            return "music";
        case K::StopMusic:
            return "stop-music";
        case K::PauseMusic:
            return "pause-music";
        case K::ResumeMusic:
            return "resume-music";
        case K::PlayEffect:
            return "effect";
        case K::StopEffect:
            return "stop-effect";
        case K::PauseAllEffects:
            return "pause-effects";
        case K::ResumeAllEffects:
            return "resume-effects";
        case K::StopAllEffects:
            return "stop-effects";
        case K::MusicVolume:
            return "music-volume";
        case K::EffectsVolume:
            return "effects-volume";
        case K::End:
            return "end";
    }
    return "?";
}

/// Writes the recorded sounds in order, a run of the same sound as one line with its count.
void writeAudioList(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "sky: cannot write the audio list %s\n", path.c_str());
        return;
    }
    const std::vector<kite::AudioEvent>& events = kite::AudioEngine::getInstance()->getRecording();
    for (size_t i = 0; i < events.size();) {
        size_t j = i + 1;
        while (j < events.size() && events[j].kind == events[i].kind &&
               events[j].file == events[i].file)
            ++j;
        std::fprintf(f, "%s %s", audioKindName(events[i].kind), events[i].file.c_str());
        if (j - i > 1)
            std::fprintf(f, " x%zu", j - i);
        std::fputc('\n', f);
        i = j;
    }
    std::fclose(f);
}

/// Opens the scene asked for on the command line over the title the launch showed.
void openRequestedScene(const skyhost::Options& o) {
    if (o.scene == "run")
        app::openRun(runChoice(o));
}

bool reachedFrameLimit(const skyhost::Options& o, unsigned startFrames) {
    return o.frames && kite::Director::getInstance()->getTotalFrames() - startFrames >=
                           static_cast<unsigned long>(*o.frames);
}

/// The one end of every session: the picture and the sound list asked for, then the game's
/// shutdown while its renderer still exists.
void endSession(const skyhost::Options& o, kite::Renderer* renderer) {
    if (g_recorder && !g_recorder->finish())
        std::fprintf(stderr, "sky: %s\n", g_recorder->error().c_str());
    g_recorder.reset();
    if (renderer && !o.screenshot.empty())
        renderer->saveScreenshot(o.screenshot);
    if (o.headless && !o.audioList.empty())
        writeAudioList(o.audioList);
    app::shutdown();
    kite::Director::getInstance()->setRenderer(nullptr);
}

/// Runs the director headless until the game ends or the frame count is reached; without a
/// frame count at the game's own pace, as in a window.
void runHeadlessFrames(const skyhost::Options& o) {
    openRequestedScene(o);
    kite::Director* director = kite::Director::getInstance();
    const unsigned start = director->getTotalFrames();
    const auto step = std::chrono::duration<double>(director->getAnimationInterval());
    auto next = std::chrono::steady_clock::now();
    while (!g_stop && !director->hasEnded() && !reachedFrameLimit(o, start)) {
        director->mainLoop();
        if (!o.frames) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
            std::this_thread::sleep_until(next);
        }
    }
}

/// The replay's summary line on stdout and each divergence on stderr; the exit status.
int printReplay(const autoplay::Summary& summary, const std::vector<std::string>& divergences) {
    for (const std::string& d : divergences)
        std::fprintf(stderr, "sky: %s\n", d.c_str());
    std::fflush(stderr);
    // Without the wall-clock time and what follows it, as the recorded summaries are kept.
    std::string line = summary.line();
    line = line.substr(0, line.find(" wall_seconds="));
    std::printf("%s\n", line.c_str());
    return divergences.empty() ? 0 : 1;
}

int runWindow(const skyhost::Options& o) {
    kite::Window::Options wo;
    wo.title = "Sky";
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    std::unique_ptr<kite::Window> window = kite::Window::create(wo);
    if (!window) {
        std::fprintf(stderr, "sky: cannot open a window (try --headless)\n");
        return 1;
    }
    window->setBackgroundHandler(setBackground);
    // Typed text and the editing keys go to the edit box being edited (a name, a phone number).
    window->setEventHook(&kite::EditBox::handleSdlEvent);
    int w = o.width, h = o.height;
    window->getOutputSize(w, h);
    app::surfaceCreated(w, h);
    openRequestedScene(o);
    kite::Director* director = kite::Director::getInstance();
    const unsigned start = director->getTotalFrames();
    // With --autoplay a player goes through the screens; in a run the bot flies. With
    // --replay the recorded runs play at the game's pace.
    FrontDoorPlayer player(o.online, o.arena);
    autoplay::ReplayDriver replayer;
    bool replaying = false;
    if (!o.replay.empty()) {
        std::string error;
        if (!replayer.load(o.replay, error)) {
            std::fprintf(stderr, "sky: %s\n", error.c_str());
            endSession(o, nullptr);
            return 1;
        }
        replaying = replayer.begin();
    }
    unsigned seen = director->getTotalFrames();
    while (!g_stop && !director->hasEnded() && window->pollEvents()) {
        window->stepRealTime();
        for (; seen != director->getTotalFrames(); ++seen) {
            if (o.autoplay)
                player.step();
            if (replaying)
                replaying = replayer.afterStep();
        }
        if (reachedFrameLimit(o, start) || player.isStuck() || (!o.replay.empty() && !replaying))
            break;
    }
    endSession(o, &window->getRenderer());
    if (!o.replay.empty())
        return printReplay(replayer.summary(), replayer.divergences());
    return 0;
}

int runHeadless(const skyhost::Options& o) {
    // A picture is wanted only with --screenshot; otherwise nothing is drawn at all.
    std::unique_ptr<kite::Renderer> offscreen;
    std::unique_ptr<kite::Renderer> nullRenderer;
    kite::Director* director = kite::Director::getInstance();
    if (!o.screenshot.empty()) {
        offscreen = kite::createOffscreenRenderer(o.width, o.height);
        if (!offscreen) {
            std::fprintf(stderr, "sky: cannot make an off-screen surface for --screenshot\n");
            return 1;
        }
        director->setRenderer(offscreen.get());
    } else {
        nullRenderer = kite::createNullRenderer();
        director->setRenderer(nullRenderer.get());
    }
    app::surfaceCreated(o.width, o.height);
    // With --autoplay as fast as the machine goes: the summary's last line is what callers
    // read. Without --scene run the player starts at the first scene, like a person.
    std::optional<autoplay::Summary> summary;
    if (!o.replay.empty()) {
        std::string error;
        std::vector<std::string> divergences;
        summary = autoplay::replayFile(o.replay, error, divergences, !o.screenshot.empty());
        endSession(o, offscreen.get());
        if (!summary) {
            std::fprintf(stderr, "sky: %s\n", error.c_str());
            return 1;
        }
        return printReplay(*summary, divergences);
    }
    if (!o.autoplay)
        runHeadlessFrames(o);
    else if (o.scene == "run")
        summary = autoplay::run(o.seconds, runChoice(o));
    else
        summary = FrontDoorPlayer::play(o.seconds, true, o.online, o.arena);
    endSession(o, offscreen.get());
    if (summary) {
        std::fflush(stderr);
        std::printf("%s\n", summary->line().c_str());
        if (summary->stuck > 0)
            return 1;  // a run that stops without ending is a fault, never a quiet end
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::filesystem::path programDir = skyhost::runningProgramDir();
    const skyhost::BuildLayout build = skyhost::thisBuild();
    const std::optional<skyhost::Options> parsed =
        skyhost::parseFlags(args, error, skyhost::defaultResourceDir(programDir, build));
    if (!parsed) {
        std::fprintf(stderr, "sky: %s\n", error.c_str());
        return 2;
    }
    skyhost::Options o = *parsed;
    if (o.help) {
        std::fputs(skyhost::helpText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("sky %s\n", SKY_VERSION);
        return 0;
    }
    if (o.autoplay) {
        if (!o.headless && !o.frames)
            o.frames = long(o.seconds * 60);
    }
    if (const std::string bad = app::validateRun(runChoice(o)); !bad.empty()) {
        std::fprintf(stderr, "sky: %s\n", bad.c_str());
        return 2;
    }
    app::forceBoss(o.boss ? *o.boss : -1);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    if (!std::filesystem::is_directory(o.resDir))
        KITE_WARN("host: resource folder %s not found; pictures and texts will be missing",
                  o.resDir.c_str());
    else
        KITE_LOG("host: resources from %s", o.resDir.c_str());
    std::error_code ec;
    // A replay plays in a folder of its own: the runs it rebuilds put their recorded save
    // data and switches into the game, and none of that may reach the player's own files.
    std::string replayFolder;
    if (!o.replay.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "sky-replay-XXXXXX");
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "sky: cannot make a folder to replay in\n");
            return 1;
        }
        replayFolder = pattern;
        o.writableDir = replayFolder;
    }
    std::filesystem::create_directories(o.writableDir, ec);
    if (ec) {
        std::fprintf(stderr, "sky: cannot create the writable folder %s: %s\n",
                     o.writableDir.c_str(), ec.message().c_str());
        return 1;
    }
    kite::FileUtils::getInstance()->setResourceRoot(o.resDir);
    kite::FileUtils::getInstance()->setWritablePath(o.writableDir);
    if (o.seed)
        kite::Clock::setEpoch(*o.seed);
    kite::AudioEngine::setBackendKind(o.headless ? (o.audioList.empty() ? "null" : "record")
                                                 : "sdl");
    ServerAddress::set(o.serverUrl);
    // Online play with no setup: at the default address with nothing there, the built server
    // is started when the player goes online (an offline or headless launch starts nothing and
    // makes no database); it stops when this object goes at the end of main.
    skyhost::LocalServer localServer;
    // A headless bot flies many simulated seconds per real one, and the server checks each
    // run's figures against the time the fight stood open on its own clock: run that clock as
    // fast as the simulation may go, or every honest bot run would be refused as impossible.
    if (o.headless && o.autoplay)
        localServer.setClockRate(kHeadlessServerClockRate);
    const std::string serverBinary = skyhost::defaultServerBinary(programDir, build);

    DesktopBridge::Options bo;
    if (o.serverUrl == ServerAddress::kDefault && o.replay.empty()) {
        bo.serverOnDemand = !skyhost::LocalServer::findBinary(serverBinary).empty();
        bo.startServer = [&localServer, &serverBinary] {
            if (!localServer.running())
                localServer.startIfNeeded(ServerAddress::kDefault,
                                          kite::FileUtils::getInstance()->getWritablePath(),
                                          serverBinary);
        };
    }
    bo.serverUrl = o.serverUrl;
    bo.noServer = !o.replay.empty();
    bo.writableDir = kite::FileUtils::getInstance()->getWritablePath();
    bo.testPurchase =
        o.purchase == skyhost::PurchaseAnswer::Accept
            ? DesktopBridge::TestPurchase::Accept
            : (o.purchase == skyhost::PurchaseAnswer::Decline ? DesktopBridge::TestPurchase::Decline
                                                              : DesktopBridge::TestPurchase::Ask);
    if (!o.headless)
        bo.confirm = confirmWithMessageBox;
    if (o.replay.empty()) {
        g_recorder = std::make_unique<ReplayRecorder>(o.record);
        g_recorder->setSettlementHandler([dir = o.recordSettled](const replay::Run& run) {
            replayupload::send(run);
            if (!dir.empty())
                writeSettled(dir, run);
        });
    }
    DesktopBridge bridge(bo);
    HostBridge::install(&bridge);
    bridge.handInValues(SKY_VERSION);

    const int rc = o.headless ? runHeadless(o) : runWindow(o);
    HostBridge::install(nullptr);
    if (!replayFolder.empty())
        std::filesystem::remove_all(replayFolder, ec);
    return rc;
}
