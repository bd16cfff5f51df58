#pragma once

#include <filesystem>
#include <string>

#include "Context.h"
#include "Report.h"

namespace assetgen {

// Renders one standalone picture, assets/art/images/<path>.svg, to <res>/<path>, as a JPEG or a
// PNG by the output's extension.
class ImageBuilder {
public:
    ImageBuilder(const Context& context, std::filesystem::path relativeSvg);

    Report run() const;

private:
    const Context& m_context;
    std::filesystem::path m_relativeSvg;
};

}  // namespace assetgen
