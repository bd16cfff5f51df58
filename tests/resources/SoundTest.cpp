// Sounds: every file opens, lasts what its use allows, and the music loops without a click.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <vector>

#include "ResourceFiles.h"
#include "TestInventory.h"

namespace skytest {
namespace {

bool decode(const fs::path& path, std::vector<float>& samples, int& rate) {
    OggVorbis_File file;
    if (ov_fopen(path.string().c_str(), &file) != 0) {
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    rate = static_cast<int>(info->rate);
    const int channels = info->channels;
    int section = 0;
    float** pcm = nullptr;
    long count = 0;
    while ((count = ov_read_float(&file, &pcm, 4096, &section)) > 0) {
        for (long i = 0; i < count; ++i) {
            samples.push_back(pcm[0][i]);  // the first channel is enough for these checks
        }
    }
    ov_clear(&file);
    (void)channels;
    return count == 0;
}

TEST(Sounds, EveryFileOpensAndLastsAsLongAsItsUse) {
    for (const SoundCheck& check : kSoundChecks) {
        SCOPED_TRACE(std::string(check.stem));
        std::vector<float> samples;
        int rate = 0;
        ASSERT_TRUE(decode(resDir() / (std::string(check.stem) + ".ogg"), samples, rate));
        ASSERT_GT(rate, 0);
        const double seconds = static_cast<double>(samples.size()) / rate;
        EXPECT_GE(seconds, check.minSeconds);
        EXPECT_LE(seconds, check.maxSeconds);
        float peak = 0;
        for (float s : samples) {
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.05f) << "silent";
        EXPECT_LE(peak, 1.0f) << "clipped";
        if (check.minSeconds < kLoopMinSeconds) {
            // Effects end in silence, so cutting them off never clicks.
            EXPECT_LT(std::fabs(samples.back()), 0.02f);
        }
    }
}

TEST(Sounds, MusicLoopsWithoutAClick) {
    for (const SoundCheck& check : kSoundChecks) {
        if (check.minSeconds < kLoopMinSeconds) {
            continue;
        }
        SCOPED_TRACE(std::string(check.stem));
        std::vector<float> samples;
        int rate = 0;
        ASSERT_TRUE(decode(resDir() / (std::string(check.stem) + ".ogg"), samples, rate));
        // The jump from the last sample back to the first is no bigger than the music's own
        // steps from one sample to the next.
        std::vector<float> steps;
        for (size_t i = 1; i < samples.size(); ++i) {
            steps.push_back(std::fabs(samples[i] - samples[i - 1]));
        }
        std::sort(steps.begin(), steps.end());
        const float typicalLargeStep = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(samples.front() - samples.back()), typicalLargeStep);
    }
}

TEST(Sounds, TheGamesMixerPlaysEveryFile) {
    // The same library the game's audio layer uses, on the silent driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    for (const SoundCheck& check : kSoundChecks) {
        const std::string path = (resDir() / (std::string(check.stem) + ".ogg")).string();
        if (check.minSeconds >= kLoopMinSeconds) {
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            EXPECT_NE(music, nullptr) << check.stem << ": " << Mix_GetError();
            Mix_FreeMusic(music);
        } else {
            Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
            EXPECT_NE(chunk, nullptr) << check.stem << ": " << Mix_GetError();
            Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    SDL_Quit();
}

}  // namespace
}  // namespace skytest
