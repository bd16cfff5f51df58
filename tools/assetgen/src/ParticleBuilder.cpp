/*
 * Builds one particle effect: a text recipe is parsed into a map of plist values, which is then
 * written out as a full plist. run() drives the work and first asks the stamp whether the hash of
 * tool and recipe is still current, so an unchanged effect returns early. parseRecipe() checks the
 * values against kParticleKeys but keeps them as text, and plistFor() walks the same table to fill
 * the gaps with fallbacks. Exceptions from parsing or writing become errors in the report.
 */
#include "ParticleBuilder.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "FileUtil.h"
#include "Hasher.h"
#include "ParticleKeys.h"
#include "Stamp.h"
#include "Xml.h"

namespace assetgen {

namespace {

const ParticleKey* findKey(const std::string& name) {
    for (const ParticleKey& key : kParticleKeys) {
        if (key.name == name) {
            return &key;
        }
    }
    return nullptr;
}

// The whole text must be consumed to count as a number: strtol stops at the point in "1.5", so an
// integer key refuses it, while strtod reads it to the end. Empty text is refused first because
// the end pointer would then sit on the terminator and let it pass.
bool isNumber(const std::string& text, bool integer) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    if (integer) {
        std::strtol(text.c_str(), &end, 10);
    } else {
        std::strtod(text.c_str(), &end);
    }
    return *end == '\0';
}

}  // namespace

// Only a reference to the context is kept, so the context must outlive the builder.
ParticleBuilder::ParticleBuilder(const Context& context, std::string name)
    : m_context(context), m_name(std::move(name)) {}

// `what` names the source in error messages, which also carry the line number. When a key is set
// twice, the later line wins, and that holds between a shorthand and the long key it expands to.
std::map<std::string, std::string> ParticleBuilder::parseRecipe(const std::string& text,
                                                                const std::string& what) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The cut is made at the first '#' wherever it stands, so a value cannot contain one.
        if (size_t hash = line.find('#'); hash != std::string::npos) {
            line.resize(hash);
        }
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) {
            continue;
        }
        std::vector<std::string> args;
        for (std::string word; words >> word;) {
            args.push_back(word);
        }
        const std::string where = what + ":" + std::to_string(number) + ": ";
        if (key == "startColor" || key == "finishColor" || key == "startColorVariance" ||
            key == "finishColorVariance") {
            if (args.size() != 4) {
                throw std::runtime_error(where + key + " needs four values (r g b a, 0 to 1)");
            }
            const bool variance = key.find("Variance") != std::string::npos;
            // The 5 is the length of "Color". "startColorVariance" gives the base "startColor",
            // and its first value lands in startColorVarianceRed; plain "startColor" writes
            // startColorRed.
            const std::string base = key.substr(0, key.find("Color") + 5);
            const char* channels[] = {"Red", "Green", "Blue", "Alpha"};
            for (int c = 0; c < 4; ++c) {
                if (!isNumber(args[c], false)) {
                    throw std::runtime_error(where + "not a number: " + args[c]);
                }
                values[base + (variance ? "Variance" : "") + channels[c]] = args[c];
            }
            continue;
        }
        if (key == "blend") {
            if (args.size() != 1 || (args[0] != "additive" && args[0] != "alpha")) {
                throw std::runtime_error(where + "blend is additive or alpha");
            }
            // Both blends share the source factor and differ in the destination: "additive" writes
            // 770 and 1, "alpha" writes 770 and 771, the same pair the key table falls back to.
            values["blendFuncSource"] = "770";
            values["blendFuncDestination"] = args[0] == "additive" ? "1" : "771";
            continue;
        }
        const ParticleKey* known = findKey(key);
        if (!known) {
            throw std::runtime_error(where + "unknown key " + key);
        }
        if (args.size() != 1) {
            throw std::runtime_error(where + key + " takes one value");
        }
        if (known->type != ParticleValue::Text &&
            !isNumber(args[0], known->type == ParticleValue::Integer)) {
            throw std::runtime_error(where + key + ": not a number: " + args[0]);
        }
        values[key] = args[0];
    }
    // Tested after the last line, so the key may stand anywhere in the recipe. run() relies on it
    // when it calls at() for the texture.
    if (!values.count("textureFileName")) {
        throw std::runtime_error(what + ": the recipe names no textureFileName");
    }
    return values;
}

std::string ParticleBuilder::plistFor(const std::map<std::string, std::string>& values) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Walking the table instead of the map writes every key, set or not, in a fixed order.
    for (const ParticleKey& key : kParticleKeys) {
        auto it = values.find(std::string(key.name));
        const std::string value = it != values.end() ? it->second : std::string(key.fallback);
        out << "\t<key>" << key.name << "</key>\n";
        // Numbers are parsed again so that they come out in one form: an integer given as 007 is
        // written as 7.
        switch (key.type) {
            case ParticleValue::Real:
                out << "\t<real>" << formatReal(std::strtod(value.c_str(), nullptr)) << "</real>\n";
                break;
            case ParticleValue::Integer:
                out << "\t<integer>" << std::strtol(value.c_str(), nullptr, 10) << "</integer>\n";
                break;
            case ParticleValue::Text:
                out << "\t<string>" << xmlEscape(value) << "</string>\n";
                break;
        }
    }
    out << "</dict>\n</plist>\n";
    return out.str();
}

Report ParticleBuilder::run() const {
    Report report;
    const fs::path source = m_context.assets() / "particles" / (m_name + ".txt");
    const fs::path output = m_context.out / "ParticleSystem" / (m_name + ".plist");
    if (!fs::exists(source)) {
        report.errors.push_back("no recipe " + source.string());
        return report;
    }
    const std::string text = readFile(source);
    // The tool's own hash is mixed in, so a changed generator also rebuilds effects whose recipes
    // stayed the same.
    const std::string hash = Hasher().add(m_context.toolHash).add(text).hex();
    const Stamp stamp(m_context.cache, "particle-" + m_name);
    if (stamp.upToDate(hash, {output})) {
        return report;
    }
    report.rebuilt = true;
    try {
        const auto values = parseRecipe(text, source.string());
        // The name keeps its image extension: spark.png is looked up below as spark.png.svg.
        const std::string texture = values.at("textureFileName");
        // The texture is one of ours, drawn from an SVG beside the other particle pictures.
        if (!fs::exists(m_context.assets() / "art" / "images" / "ParticleSystem" /
                        (texture + ".svg"))) {
            throw std::runtime_error(source.string() + ": no picture for the texture " + texture);
        }
        writeFile(output, plistFor(values));
        // Recorded only once the plist is written; an exception skips this line, so a failed
        // effect is not stamped with the new hash.
        stamp.record(hash);
    } catch (const std::exception& error) {
        report.errors.push_back(error.what());
    }
    return report;
}

}  // namespace assetgen
