#pragma once

#include <string>

#include "Context.h"
#include "Report.h"

namespace assetgen {

// Synthesises assets/sounds/<name>.txt into <res>/<name>.ogg. The game names sounds like
// "music/gun0.mp3"; its audio layer finds them by the stem.
class SoundBuilder {
public:
    SoundBuilder(const Context& context, std::string name);

    Report run() const;

private:
    const Context& m_context;
    std::string m_name;
};

}  // namespace assetgen
