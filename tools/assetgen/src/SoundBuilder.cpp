/*
 * Builds one sound from its text recipe and skips the work when the tool, the name and the recipe
 * are unchanged and the output still exists. run() hashes those inputs, asks the Stamp, and only
 * then parses, synthesises, encodes and writes. A missing recipe, or an exception while building,
 * becomes an error in the report.
 */
#include "SoundBuilder.h"

#include "FileUtil.h"
#include "Hasher.h"
#include "OggWriter.h"
#include "SoundSynth.h"
#include "Stamp.h"

namespace assetgen {

namespace {
constexpr int kSampleRate = 44100;
constexpr float kEffectQuality = 0.4f;
constexpr float kMusicQuality = 0.3f;
}  // namespace

SoundBuilder::SoundBuilder(const Context& context, std::string name)
    : m_context(context), m_name(std::move(name)) {}

Report SoundBuilder::run() const {
    Report report;
    const fs::path source = m_context.assets() / "sounds" / (m_name + ".txt");
    const fs::path output = m_context.out / (m_name + ".ogg");
    if (!fs::exists(source)) {
        report.errors.push_back("no recipe " + source.string());
        return report;
    }
    const std::string text = readFile(source);
    const std::string hash = Hasher().add(m_context.toolHash).add(m_name).add(text).hex();
    const Stamp stamp(m_context.cache, "sound-" + m_name);
    if (stamp.upToDate(hash, {output})) {
        return report;
    }
    report.rebuilt = true;
    try {
        const SoundRecipe recipe = parseSoundRecipe(text, source.string());
        const std::vector<float> samples = synthesize(recipe, kSampleRate);
        // The serial number comes from the name: fixed per file, different between files.
        uint32_t serial = 2166136261U;
        for (unsigned char c : m_name) {
            serial = (serial ^ c) * 16777619U;
        }
        // Clearing the top bit keeps the serial non-negative as an int.
        writeFile(output, encodeOgg(samples, kSampleRate, static_cast<int>(serial & 0x7fffffff),
                                    recipe.isLoop() ? kMusicQuality : kEffectQuality));
        // Recorded only after the file is written, so a recipe that fails is tried again on the
        // next run.
        stamp.record(hash);
    } catch (const std::exception& error) {
        report.errors.push_back(error.what());
    }
    return report;
}

}  // namespace assetgen
