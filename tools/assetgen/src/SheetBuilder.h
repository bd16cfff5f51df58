#pragma once

#include <string>

#include "Context.h"
#include "Report.h"

namespace assetgen {

// Renders the SVG frames of one sheet folder, packs them onto one texture and writes the
// texture and its plist.
class SheetBuilder {
public:
    SheetBuilder(const Context& context, std::string plistPath, std::string texturePath);

    Report run() const;

private:
    const Context& m_context;
    std::string m_plistPath;
    std::string m_texturePath;
};

}  // namespace assetgen
