#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "Raster.h"

namespace assetgen {

// The contact sheet's first page: a run and the hub put together from the built resources
// the way the game lays them out, and the cast of characters, pets, monsters and bosses, so
// the game's look shows at one glance.
class ShowcasePage {
public:
    explicit ShowcasePage(std::filesystem::path res);

    // An invalid raster when the resource folder has too little to show.
    Raster draw(int width, int height);

private:
    struct FrameRef {
        const Raster* texture;
        double x, y, w, h;
    };

    // Draws a frame (or, failing that, a standalone picture) centred at a point given in game
    // coordinates (origin bottom-left of the 854 x 480 screen); anchorX/anchorY as the engine's.
    bool place(cairo_t* cr, const std::string& name, double x, double y, double scale = 1,
               double anchorX = 0.5, double anchorY = 0.5, bool flipX = false);
    bool size(const std::string& name, double& w, double& h);
    void runScene(cairo_t* cr);
    void hubScene(cairo_t* cr);

    std::filesystem::path m_res;
    std::map<std::string, Raster> m_textures;  // by texture path
    std::map<std::string, FrameRef> m_frames;
};

}  // namespace assetgen
