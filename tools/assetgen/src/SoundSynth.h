#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// A small synthesiser for the game's effects and music loops, driven by text recipes.
//
// Effects are made of voices, one a line:
//   voice wave=square from=880 to=220 start=0 dur=0.2 attack=0.005 curve=2 level=0.5
//         [vib=6 vibdepth=0.03] [cutoff=3000 cutoffTo=300] [repeat=4 every=0.25]
// (wave: sine, square, triangle, saw or noise; cutoff low-passes the voice.)
//
// Music loops are a tempo, a step (in beats) and tracks of one token per step:
//   tempo 116
//   step 0.5
//   track wave=triangle level=0.3 attack=0.01 release=0.1 [pluck=3] [vib=5 vibdepth=0.01]
//         [echo=0.35 feedback=0.3]     (three fading repeats, echo seconds apart)
//   notes C4 . E4 - G4 . . .        (a note, '.' holds the previous one, '-' is silence)
//   drum kind=kick level=0.6        (kick, snare or hat)
//   hits x . . . x . x .           ('x' a hit, 'X' an accented one, '.' nothing)
// A short track repeats until the longest ends; the loop's length is the longest track, and
// what rings past the end is folded onto the start, so the loop has no seam.
//   gain 0.8                        (master level for either kind)
struct SoundRecipe {
    struct Voice {
        std::map<std::string, double> values;
        std::string wave = "sine";
    };
    struct Track {
        std::map<std::string, double> values;
        std::string wave = "triangle";
        std::string drum;                 // kind, for a drum track
        std::vector<std::string> tokens;  // notes or hits
    };
    double gain = 0.8;
    double tempo = 120;
    double step = 0.5;
    std::vector<Voice> voices;
    std::vector<Track> tracks;

    bool isLoop() const { return !tracks.empty(); }
};

// Throws std::runtime_error with `what` and the line number on bad input.
SoundRecipe parseSoundRecipe(const std::string& text, const std::string& what);

// Renders mono samples at `rate`.
std::vector<float> synthesize(const SoundRecipe& recipe, int rate);

// The length of a loop in seconds (0 for an effect).
double loopSeconds(const SoundRecipe& recipe);

}  // namespace assetgen
