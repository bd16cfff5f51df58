#pragma once

#include "Context.h"

namespace assetgen {

// Collects every generation job (sheets, images, atlases, particles, the map, sounds, the text
// table), runs them on a few threads and prints their reports in a fixed order.
class Pipeline {
public:
    explicit Pipeline(Context& context) : m_context(context) {}

    // Returns false on any error, and under `strict` also when art is missing.
    bool run(unsigned threads, bool strict);

private:
    void loadFrameList();

    Context& m_context;
};

}  // namespace assetgen
