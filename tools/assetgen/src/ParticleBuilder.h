#pragma once

#include <map>
#include <string>

#include "Context.h"
#include "Report.h"

namespace assetgen {

// Turns the recipe assets/particles/<name>.txt into ParticleSystem/<name>.plist.
//
// A recipe is one "key value" pair a line ('#' starts a comment), using the plist's own key
// names; unset keys take the format's usual defaults. Shorthands: "startColor r g b a",
// "startColorVariance r g b a", "finishColor r g b a", "finishColorVariance r g b a", and
// "blend additive" / "blend alpha".
class ParticleBuilder {
public:
    ParticleBuilder(const Context& context, std::string name);

    Report run() const;

    // The recipe's values with the shorthands expanded; throws std::runtime_error on bad input.
    static std::map<std::string, std::string> parseRecipe(const std::string& text,
                                                          const std::string& what);
    static std::string plistFor(const std::map<std::string, std::string>& values);

private:
    const Context& m_context;
    std::string m_name;
};

}  // namespace assetgen
