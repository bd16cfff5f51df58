/*
 * Turns a text recipe into mono float samples in two stages. parseSoundRecipe() reads the lines
 * into voices or tracks and throws on bad input, so synthesize() can rely on known waves, valid
 * tokens and tracks that aren't empty. synthesize() mixes into one buffer: a loop lays its tracks
 * on a grid of steps and folds them round the end, while an effect places its voices by time in a
 * buffer sized to hold them. Everything but the hat goes through renderVoice(), and both kinds
 * share the final gain and limiter.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A tiny deterministic noise source (xorshift), so a sound is the same on every build.
class Noise {
public:
    // Xorshift never leaves zero, so a zero seed would give -1 for ever; 1 takes its place.
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1) {}
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // The state runs from 1 to 4294967295, so the result lies just above -1 and reaches up to
        // 1.
        return (m_state / 4294967295.0) * 2 - 1;
    }

private:
    uint32_t m_state;
};

// The phase counts whole cycles, and only its fraction picks the point in the wave. The triangle
// goes from -1 at 0 through 0 at 0.25 to 1 at 0.5, and back. Any other name gives noise, which
// ignores the phase and draws a new value per call; knownWave() keeps misspelt names from getting
// here.
double oscillator(const std::string& wave, double phase, Noise& noise) {
    const double p = phase - std::floor(phase);
    if (wave == "sine") {
        return std::sin(2 * kPi * p);
    }
    if (wave == "square") {
        return p < 0.5 ? 0.8 : -0.8;
    }
    if (wave == "triangle") {
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    }
    if (wave == "saw") {
        return 0.8 * (2 * p - 1);
    }
    return noise.next();
}

bool knownWave(const std::string& wave) {
    return wave == "sine" || wave == "square" || wave == "triangle" || wave == "saw" ||
           wave == "noise";
}

// Defaults live at the calls. The 0.2 for "dur" appears in the parser's check, the buffer length
// and the renderer, and these have to agree.
double get(const std::map<std::string, double>& values, const char* key, double fallback) {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

// Adds into `out` with wrap-around when `wrap` is set (loops) or clipping at the end.
void addSample(std::vector<float>& out, long index, double value, bool wrap) {
    const long size = static_cast<long>(out.size());
    if (wrap) {
        // In a loop of 1000 samples, index 1030 lands on sample 30.
        index %= size;
    } else if (index >= size) {
        // Start and duration are rounded separately, so a voice can run a sample past a buffer
        // sized from their sum.
        return;
    }
    out[static_cast<size_t>(index)] += static_cast<float>(value);
}

// One tone or noise burst with an attack, a shaped decay, a pitch sweep and a low-pass.
void renderVoice(const std::string& wave, const std::map<std::string, double>& v, double start,
                 int rate, uint32_t seed, std::vector<float>& out, bool wrap) {
    const double duration = get(v, "dur", 0.2);
    const double from = get(v, "from", 440);
    const double to = get(v, "to", from);
    // At least one sample long, so the envelope never divides by zero.
    const double attack = std::max(get(v, "attack", 0.005), 1.0 / rate);
    const double curve = get(v, "curve", 2);
    const double level = get(v, "level", 0.5);
    const double vib = get(v, "vib", 0);
    const double vibDepth = get(v, "vibdepth", 0);
    const double cutoff = get(v, "cutoff", 0);
    const double cutoffTo = get(v, "cutoffTo", cutoff);
    Noise noise(seed);
    double phase = 0;
    double filtered = 0;
    const long first = std::lround(start * rate);
    const long count = std::lround(duration * rate);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double progress = t / duration;
        // Exponential sweeps sound even to the ear.
        double frequency = from * std::pow(to / from, progress);
        // A vibdepth of 0.03 swings 440 Hz between 426.8 and 453.2 Hz, vib times a second.
        if (vib > 0) {
            frequency *= 1 + vibDepth * std::sin(2 * kPi * vib * t);
        }
        // The phase is summed sample by sample because the frequency changes on the way;
        // multiplying the current frequency by the time would make the wave jump.
        phase += frequency / rate;
        double sample = oscillator(wave, phase, noise);
        // A one-pole low-pass whose cutoff slides by ratio, as the pitch does. At 44100 samples a
        // second, 3000 Hz gives an alpha of about 0.35, so the output moves about a third of the
        // way to the input each time. A cutoff of 0 means no filter and stays out of the division.
        if (cutoff > 0) {
            const double fc = cutoff * std::pow(cutoffTo / cutoff, progress);
            const double alpha = 1 - std::exp(-2 * kPi * fc / rate);
            filtered += alpha * (sample - filtered);
            sample = filtered;
        }
        // A linear rise, then a power of the time left. Halfway through the decay, curve 2 leaves
        // 0.25 of the level and curve 0.35 about 0.78. A voice no longer than its attack ends
        // while still rising and never reaches the second branch.
        double envelope =
            t < attack ? t / attack
                       : std::pow(std::max(0.0, 1 - (t - attack) / (duration - attack)), curve);
        addSample(out, first + i, sample * envelope * level, wrap);
    }
}

// Builds the MIDI number from letter, accidental and octave, then the pitch relative to A4, which
// is 69 and 440 Hz. C4 is 12 * 5 + 0 = 60, or about 261.6 Hz; Bb3 is 12 * 4 + 10 = 58. A missing
// octave, or anything after it, throws.
double noteFrequency(const std::string& token, const std::string& what) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') {
        throw std::runtime_error(what + ": not a note: " + token);
    }
    int semitone = kSemitones[token[0] - 'A'];
    size_t pos = 1;
    if (token[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (token[pos] == 'b') {
        --semitone;
        ++pos;
    }
    char* end = nullptr;
    const long octave = std::strtol(token.c_str() + pos, &end, 10);
    if (*end != '\0' || end == token.c_str() + pos) {
        throw std::runtime_error(what + ": not a note: " + token);
    }
    const int midi = static_cast<int>(12 * (octave + 1)) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Only the level comes from the recipe; the rest of each drum is fixed here. Drums occur only in
// loops, so their samples wrap. The parser admits three kinds, which leaves the hat for the last
// branch.
void renderDrum(const std::string& kind, double level, double start, int rate, uint32_t seed,
                std::vector<float>& out) {
    std::map<std::string, double> v;
    if (kind == "kick") {
        v = {{"from", 150},     {"to", 42},     {"dur", 0.22},
             {"attack", 0.002}, {"curve", 2.5}, {"level", level}};
        renderVoice("sine", v, start, rate, seed, out, true);
    } else if (kind == "snare") {
        // The snare has two layers: noise that grows duller as its cutoff falls, and a shorter
        // triangle at half the level for the body.
        v = {{"dur", 0.16},    {"attack", 0.001}, {"curve", 3},
             {"level", level}, {"cutoff", 6000},  {"cutoffTo", 2500}};
        renderVoice("noise", v, start, rate, seed, out, true);
        v = {{"from", 200},     {"to", 160},  {"dur", 0.09},
             {"attack", 0.001}, {"curve", 2}, {"level", level * 0.5}};
        renderVoice("triangle", v, start, rate, seed, out, true);
    } else {
        // A hat is noise with its low end removed: noise minus its low-passed self.
        const long first = std::lround(start * rate);
        const long count = std::lround(0.045 * rate);
        Noise noise(seed);
        double low = 0;
        const double alpha = 1 - std::exp(-2 * kPi * 5000.0 / rate);
        for (long i = 0; i < count; ++i) {
            const double n = noise.next();
            low += alpha * (n - low);
            // The cube makes the hat short and sharp: halfway through, an eighth of the level is
            // left.
            const double envelope = std::pow(1 - static_cast<double>(i) / count, 3);
            addSample(out, first + i, (n - low) * envelope * level, true);
        }
    }
}

// Reads the rest of a line as key=value pairs. A null wave or kind pointer means the line takes no
// such setting, so the word falls through to the number check: kind=kick on a voice line throws. A
// key given twice keeps its last value.
std::map<std::string, double> parseValues(std::istringstream& words, const std::string& where,
                                          std::string* wave, std::string* kind) {
    std::map<std::string, double> values;
    for (std::string word; words >> word;) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos) {
            throw std::runtime_error(where + "expected key=value, got " + word);
        }
        const std::string key = word.substr(0, eq);
        const std::string value = word.substr(eq + 1);
        if (key == "wave" && wave) {
            if (!knownWave(value)) {
                throw std::runtime_error(where + "unknown wave " + value);
            }
            *wave = value;
            continue;
        }
        if (key == "kind" && kind) {
            if (value != "kick" && value != "snare" && value != "hat") {
                throw std::runtime_error(where + "unknown drum " + value);
            }
            *kind = value;
            continue;
        }
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // The empty case needs its own test, because strtod stops at the terminator there just as
        // it does after a full number.
        if (value.empty() || *end != '\0') {
            throw std::runtime_error(where + key + ": not a number: " + value);
        }
        values[key] = number;
    }
    return values;
}

}  // namespace

SoundRecipe parseSoundRecipe(const std::string& text, const std::string& what) {
    SoundRecipe recipe;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    SoundRecipe::Track* current = nullptr;
    while (std::getline(in, line)) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) {
            line.resize(hash);
        }
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) {
            continue;
        }
        const std::string where = what + ":" + std::to_string(number) + ": ";
        // Zero is refused because the tempo is a divisor and the step gives the loop its length.
        auto single = [&]() {
            double value = 0;
            if (!(words >> value) || value <= 0) {
                throw std::runtime_error(where + command + " needs one positive number");
            }
            return value;
        };
        if (command == "gain") {
            recipe.gain = single();
        } else if (command == "tempo") {
            recipe.tempo = single();
        } else if (command == "step") {
            recipe.step = single();
        } else if (command == "voice") {
            SoundRecipe::Voice voice;
            voice.values = parseValues(words, where, &voice.wave, nullptr);
            // The renderer divides by the duration to get its progress.
            if (get(voice.values, "dur", 0.2) <= 0) {
                throw std::runtime_error(where + "dur must be positive");
            }
            recipe.voices.push_back(std::move(voice));
        } else if (command == "track" || command == "drum") {
            SoundRecipe::Track track;
            track.values = parseValues(words, where, &track.wave, &track.drum);
            // What makes a track a drum is its kind, not the word that began the line; without one
            // it would be played as a melody.
            if (command == "drum" && track.drum.empty()) {
                throw std::runtime_error(where + "a drum needs kind=kick, snare or hat");
            }
            recipe.tracks.push_back(std::move(track));
            // Adding a track can move the others in memory, so the pointer is taken afresh after
            // every push_back.
            current = &recipe.tracks.back();
        } else if (command == "notes" || command == "hits") {
            // Throws when hits follow a melodic track or notes follow a drum. Several such lines
            // after one track join into one longer pattern.
            if (!current || (command == "hits") != !current->drum.empty()) {
                throw std::runtime_error(where + command + " must follow a " +
                                         (command == "hits" ? "drum" : "track") + " line");
            }
            for (std::string token; words >> token;) {
                if (token == "|") {
                    continue;  // bar line, for the reader's eye
                }
                if (command == "notes" && token != "." && token != "-") {
                    // Called only for its exception, so that a bad note is reported with its line
                    // number.
                    noteFrequency(token, where);
                }
                if (command == "hits" && token != "." && token != "x" && token != "X") {
                    throw std::runtime_error(where + "a hit is x, X or .: " + token);
                }
                current->tokens.push_back(token);
            }
        } else {
            throw std::runtime_error(where + "unknown command " + command);
        }
    }
    if (recipe.voices.empty() && recipe.tracks.empty()) {
        throw std::runtime_error(what + ": the recipe makes no sound");
    }
    // The synthesiser takes the step modulo the token count, which must therefore not be zero.
    for (const auto& track : recipe.tracks) {
        if (track.tokens.empty()) {
            throw std::runtime_error(what + ": a track has no notes");
        }
    }
    return recipe;
}

// The longest track sets the length: 16 tokens at step 0.5 and tempo 120 last 16 * 0.5 * 60 / 120
// = 4 seconds.
double loopSeconds(const SoundRecipe& recipe) {
    size_t steps = 0;
    for (const auto& track : recipe.tracks) {
        steps = std::max(steps, track.tokens.size());
    }
    return static_cast<double>(steps) * recipe.step * 60.0 / recipe.tempo;
}

std::vector<float> synthesize(const SoundRecipe& recipe, int rate) {
    std::vector<float> out;
    uint32_t seed = 12345;
    // One track is enough to make the recipe a loop, and then only tracks are rendered.
    if (recipe.isLoop()) {
        size_t steps = 0;
        for (const auto& track : recipe.tracks) {
            steps = std::max(steps, track.tokens.size());
        }
        const double stepSeconds = recipe.step * 60.0 / recipe.tempo;
        out.assign(static_cast<size_t>(std::lround(loopSeconds(recipe) * rate)), 0.0f);
        for (const auto& track : recipe.tracks) {
            const double level = get(track.values, "level", 0.3);
            // Each track is drawn on its own, so an echo can be laid over it afterwards.
            std::vector<float> own(out.size(), 0.0f);
            for (size_t s = 0; s < steps; ++s) {
                // A short pattern starts over: 4 tokens in a loop of 16 steps play four times.
                const std::string& token = track.tokens[s % track.tokens.size()];
                const double start = static_cast<double>(s) * stepSeconds;
                // Counted on every step, silent or not, so removing one hit leaves the noise of
                // the others as it was.
                ++seed;
                if (!track.drum.empty()) {
                    if (token != ".") {
                        renderDrum(track.drum, token == "X" ? level * 1.4 : level, start, rate,
                                   seed, own);
                    }
                    continue;
                }
                // A hold is already part of the note before it, and at the very start there is
                // nothing to hold.
                if (token == "." || token == "-") {
                    continue;
                }
                // The note lasts over the holds that follow it.
                size_t length = 1;
                // Looks through the repeats of a short track too, but stops at the loop's end.
                // With quarter-second steps, "C4 . E4 -" gives C4 two steps, so 0.5 s plus the
                // 0.08 s default release.
                while (s + length < steps &&
                       track.tokens[(s + length) % track.tokens.size()] == ".") {
                    ++length;
                }
                // A copy, because pitch, duration and curve change per note while settings such as
                // the attack and vibrato carry over.
                std::map<std::string, double> v = track.values;
                const double frequency = noteFrequency(token, "track");
                const double release = get(track.values, "release", 0.08);
                v["from"] = frequency;
                v["to"] = frequency;
                v["dur"] = static_cast<double>(length) * stepSeconds + release;
                v["curve"] = get(track.values, "pluck", 0.35);
                renderVoice(track.wave, v, start, rate, seed, own, true);
            }
            // A few fading repeats around the loop: "echo" seconds apart, each "feedback"
            // times the one before. They wrap around like everything else in a loop.
            const double echo = get(track.values, "echo", 0);
            const double feedback = get(track.values, "feedback", 0.35);
            const size_t size = out.size();
            // At 44100 samples a second, 0.35 s is 15435 samples. An echo of a whole number of
            // loops comes out as 0 and adds nothing.
            const size_t delay = static_cast<size_t>(std::lround(echo * rate)) % size;
            for (size_t i = 0; i < size; ++i) {
                double sample = own[i];
                double gain = 1;
                for (int tap = 1; delay > 0 && tap <= 3; ++tap) {
                    gain *= feedback;
                    // The delay is below size, so adding three sizes keeps the unsigned index from
                    // going under zero at the third tap. Reading the dry track means echoes don't
                    // echo again; feedback 0.3 gives gains of 0.3, 0.09 and 0.027.
                    sample += gain * own[(i + size * 3 - delay * static_cast<size_t>(tap)) % size];
                }
                out[i] += static_cast<float>(sample);
            }
        }
    } else {
        double end = 0;
        for (const auto& voice : recipe.voices) {
            const double repeat = get(voice.values, "repeat", 1);
            const double every = get(voice.values, "every", 0);
            // The last repeat must fit: start 0, repeat 4, every 0.25 and dur 0.2 end at 3 * 0.25
            // + 0.2 = 0.95 s.
            end = std::max(end, get(voice.values, "start", 0) + (repeat - 1) * every +
                                    get(voice.values, "dur", 0.2));
        }
        out.assign(std::max<size_t>(1, static_cast<size_t>(std::lround(end * rate))), 0.0f);
        for (const auto& voice : recipe.voices) {
            const int repeat = static_cast<int>(get(voice.values, "repeat", 1));
            for (int r = 0; r < repeat; ++r) {
                const double start =
                    get(voice.values, "start", 0) + r * get(voice.values, "every", 0);
                // A new seed for each repeat, so noise bursts differ from one another.
                renderVoice(voice.wave, voice.values, start, rate, ++seed, out, false);
            }
        }
    }
    // A gentle limiter instead of hard clipping.
    for (float& sample : out) {
        // A sum of 1 at gain 0.8 comes out as about 0.66, and louder sums level off towards 1.
        sample = static_cast<float>(std::tanh(sample * recipe.gain));
    }
    if (!recipe.isLoop() && !out.empty()) {
        // The very end goes to silence, so stopping never clicks.
        const size_t fade = std::min<size_t>(out.size(), static_cast<size_t>(rate / 200));
        // Runs backwards from the last sample, which becomes 0, over 5 ms (220 samples at 44100).
        // Loops skip this, since a fade would be heard at the seam.
        for (size_t i = 0; i < fade; ++i) {
            out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
    }
    return out;
}

}  // namespace assetgen
