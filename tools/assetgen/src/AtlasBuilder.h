#pragma once

#include <string>

#include "AtlasTable.h"
#include "Context.h"
#include "Report.h"

namespace assetgen {

// Draws one digit atlas from its table entry.
class AtlasBuilder {
public:
    AtlasBuilder(const Context& context, const AtlasSpec& spec);

    Report run() const;
    // The SVG the atlas is rendered from (kept separate so the look can be checked by eye).
    std::string svg() const;

private:
    const Context& m_context;
    const AtlasSpec& m_spec;
};

}  // namespace assetgen
