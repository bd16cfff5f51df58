// Audio: name resolution by stem, the recorded requests, music state, the SDL_mixer back end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kite/AudioEngine.h"
#include "kite/FileUtils.h"

namespace kite {
namespace {

namespace fs = std::filesystem;

/// A short mono 16-bit WAV of silence.
void writeWav(const fs::path& path) {
    // 2205 samples at 22050 Hz last a tenth of a second, and at two bytes each they make 4410
    // bytes of data.
    const uint32_t samples = 2205, rate = 22050;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out the tag and the size field themselves: 36 remaining header bytes
    // plus 4410 of data gives 4446.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    // Format 1 is plain PCM, followed by one channel. The byte rate and the block size further
    // down must agree with this: 22050 * 2 bytes a second and 2 bytes a frame.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        u16(0);
    }
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already set in the environment. This has to happen before a
        // test opens the mixer, so that no real sound device is needed.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id keeps test processes running side by side out of each other's files.
        // Tests within one process share the name, which works because TearDown removes the
        // directory.
        m_dir = fs::temp_directory_path() / ("kite_audio_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "music");
        writeWav(m_dir / "music" / "gun0.wav");
        // Name lookup needs only a file with the right name. The text inside also gives the mixer
        // test a track that cannot be decoded.
        std::ofstream(m_dir / "music" / "bgMusic.ogg") << "not really audio";
        std::ofstream(m_dir / "music" / "exact.mp3") << "x";
        // Read before the root changes, since TearDown adds these paths back once it has cleared
        // the root.
        m_saved = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setResourceRoot(m_dir.string());
    }
    void TearDown() override {
        // The engine and its back end kind are shared by the whole process, so both are put back;
        // otherwise a test that chose "record" or "null" would pass that choice on to the next
        // one.
        AudioEngine::end();
        AudioEngine::setBackendKind("sdl");
        FileUtils::getInstance()->setResourceRoot("");
        for (const auto& p : m_saved) {
            FileUtils::getInstance()->addSearchPath(p);
        }
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
    std::vector<std::string> m_saved;
};

TEST_F(AudioTest, ANameResolvesToTheFileShippedUnderItsStem) {
    struct Case {
        const char* requested;
        const char* shipped;  // "" = none
    };
    // The requested extension is only a hint: gun0.mp3 finds gun0.wav, and a name without any
    // extension finds it too. An exact match is returned as it stands, and a stem with no file
    // gives an empty string.
    const Case cases[] = {
        {"music/gun0.mp3", "music/gun0.wav"},
        {"music/bgMusic.mp3", "music/bgMusic.ogg"},
        {"music/exact.mp3", "music/exact.mp3"},
        {"music/gun0", "music/gun0.wav"},
        {"music/none.mp3", ""},
    };
    for (const Case& c : cases) {
        // Joining the directory with "" would give the directory's own path, so the case without a
        // file needs its own branch.
        std::string expected = *c.shipped ? (m_dir / c.shipped).string() : "";
        EXPECT_EQ(AudioEngine::resolve(c.requested), expected) << c.requested;
    }
}

TEST_F(AudioTest, ASoundPlayedAgainIsNotLookedUpOnDiskUntilTheRootsChange) {
    const std::string shipped = (m_dir / "music" / "gun0.wav").string();
    EXPECT_EQ(AudioEngine::resolve("music/gun0.mp3"), shipped);
    // With the file gone, the same answer on the next line can only come from a remembered lookup.
    fs::remove(m_dir / "music" / "gun0.wav");
    EXPECT_EQ(AudioEngine::resolve("music/gun0.mp3"), shipped);
    // The root is set to the value it already has: the call itself drops remembered names, whether
    // or not the path differs.
    FileUtils::getInstance()->setResourceRoot(m_dir.string());
    EXPECT_EQ(AudioEngine::resolve("music/gun0.mp3"), "");
}

TEST_F(AudioTest, TheRecordingKeepsEveryRequestAsAsked) {
    AudioEngine::setBackendKind("record");
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_EQ(audio->getBackendKind(), "record");
    audio->clearRecording();
    audio->playBackgroundMusic("music/bgMusic.mp3");
    audio->playEffect("music/gun0.mp3");
    audio->playEffect("music/none.mp3");
    audio->setEffectsVolume(1.5f);
    audio->setBackgroundMusicVolume(0.25f);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    const auto& events = audio->getRecording();
    // An assertion, not an expectation, because the lines below index up to events[6] and must not
    // run on a shorter list.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, AudioEvent::Kind::PlayMusic);
    EXPECT_EQ(events[0].file, "music/bgMusic.mp3");
    EXPECT_EQ(events[0].value, 1.0f);
    EXPECT_EQ(events[1].kind, AudioEvent::Kind::PlayEffect);
    EXPECT_EQ(events[1].file, "music/gun0.mp3");
    // The recording holds the name as asked, not the resolved one, and a request whose file does
    // not exist is kept as well.
    EXPECT_EQ(events[2].file, "music/none.mp3");
    EXPECT_EQ(events[3].kind, AudioEvent::Kind::EffectsVolume);
    EXPECT_EQ(events[3].value, 1.0f);  // clamped
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_EQ(events[4].value, 0.25f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.25f);
    EXPECT_EQ(events[5].kind, AudioEvent::Kind::PauseAllEffects);
    EXPECT_EQ(events[6].kind, AudioEvent::Kind::ResumeAllEffects);
}

TEST_F(AudioTest, OnlyTheRecordingBackEndKeepsAnEndlessHistory) {
    AudioEngine::setBackendKind("null");
    AudioEngine* audio = AudioEngine::getInstance();
    audio->clearRecording();
    // Plays of a long name between stops that carry their number: the events kept are the
    // latest, in order, with their names (written over the dropped events' ones).
    const size_t total = 5 * AudioEngine::kRecentEvents;
    for (size_t i = 0; i < total; ++i) {
        if (i % 2)
            audio->stopEffect(unsigned(i));
        else
            audio->playEffect("music/a-long-effect-name.mp3");
    }
    const std::vector<AudioEvent>& kept = audio->getRecording();
    // The history may grow to twice the limit before it is cut, but the latest kRecentEvents must
    // remain at every moment.
    EXPECT_LE(kept.size(), 2 * AudioEngine::kRecentEvents);
    EXPECT_GE(kept.size(), AudioEngine::kRecentEvents);
    for (size_t k = 0; k < kept.size(); ++k) {
        // Turns a position in the kept list back into the number of the request. With 500 requests
        // and 150 kept, k = 0 stands for request 350, which is even and so a play.
        const size_t i = total - kept.size() + k;
        if (i % 2) {
            ASSERT_EQ(kept[k].kind, AudioEvent::Kind::StopEffect) << k;
            EXPECT_EQ(kept[k].value, float(i)) << k;
            // A stop has no name, so a long name left over from an earlier play would show up
            // here.
            EXPECT_EQ(kept[k].file, "") << k;
        } else {
            ASSERT_EQ(kept[k].kind, AudioEvent::Kind::PlayEffect) << k;
            EXPECT_EQ(kept[k].file, "music/a-long-effect-name.mp3") << k;
        }
    }
    AudioEngine::setBackendKind("record");
    audio->clearRecording();
    for (size_t i = 0; i < 5 * AudioEngine::kRecentEvents; ++i) {
        audio->playEffect("music/gun0.mp3");
    }
    // The same number of requests as above, this time under "record", and not one is dropped.
    EXPECT_EQ(audio->getRecording().size(), 5 * AudioEngine::kRecentEvents);
}

TEST_F(AudioTest, PausedMusicCountsAsNotPlaying) {
    AudioEngine::setBackendKind("record");
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());  // resume does not start anything
    audio->playBackgroundMusic("music/bgMusic.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("music/none.mp3");  // a missing track replaces, then is silent
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The missing track left the music silent, so a real one is started again; otherwise the stop
    // would have nothing to end.
    audio->playBackgroundMusic("music/bgMusic.mp3");
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, TheMixerBackEndPlaysARealFile) {
    AudioEngine::setBackendKind("sdl");
    AudioEngine* audio = AudioEngine::getInstance();
    ASSERT_EQ(audio->getBackendKind(), "sdl");  // the dummy driver opens
    audio->preloadEffect("music/gun0.mp3");
    unsigned id = audio->playEffect("music/gun0.mp3");
    // Zero is the id of an effect that did not start, as the missing file shows below.
    EXPECT_NE(id, 0u);
    // Each play gets an id of its own, even for the same file, so stopEffect can end one without
    // the other.
    EXPECT_NE(audio->playEffect("music/gun0.mp3"), id);
    audio->stopEffect(id);
    EXPECT_EQ(audio->playEffect("music/none.mp3"), 0u);
    // gun0.wav is the one shipped file with real audio in it, so it serves as the music track too.
    audio->playBackgroundMusic("music/gun0.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // A file that is not audio fails to play without breaking the engine.
    audio->playBackgroundMusic("music/bgMusic.mp3");
    // The name resolves to bgMusic.ogg, which exists but holds text, so it is the loading that
    // fails here and not the lookup.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->stopAllEffects();
    audio->unloadEffect("music/gun0.mp3");
}

}  // namespace
}  // namespace kite
