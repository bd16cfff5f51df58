#pragma once

#include <array>
#include <string_view>

namespace assetgen {

// A digit atlas: one row of equal cells, glyphs in ASCII order from the first character, read
// by the engine's character-map labels. Colours are the fill's top and bottom and the outline.
struct AtlasSpec {
    std::string_view file;
    int cellWidth;
    int cellHeight;
    std::string_view glyphs;   // the characters the cells stand for, left to right
    std::string_view colonAs;  // what the ':' cell shows (the labels use ':' as a sign)
    std::string_view top;
    std::string_view bottom;
    std::string_view outline;
};

// '/' is the grouping mark of long numbers and is drawn as a comma.
inline constexpr std::array kAtlases{
    AtlasSpec{"showNumber.png", 22, 28, "0123456789:", "+", "#FFF59D", "#FFC107", "#8D4B00"},
    AtlasSpec{"combNumber.png", 30, 35, "0123456789", "", "#FFE082", "#FF6F00", "#7A1E00"},
    AtlasSpec{"bluenumber.png", 11, 16, "0123456789", "", "#B3E5FC", "#1E88E5", "#0D2F6B"},
    AtlasSpec{"yellownumber.png", 11, 16, "0123456789", "", "#FFF9C4", "#FFC400", "#6D4C00"},
    AtlasSpec{"jfxiaohao.png", 19, 21, "0123456789", "", "#F3E5F5", "#AB47BC", "#3E1150"},
    AtlasSpec{"pfsz.png", 48, 55, "/0123456789", "", "#FFF8E1", "#FFB300", "#7B3F00"},
    AtlasSpec{"sz.png", 18, 23, "./0123456789", "", "#FFFFFF", "#FFE0B2", "#5D4037"},
    AtlasSpec{"priceNumber.png", 22, 21, "0123456789", "", "#FFECB3", "#FB8C00", "#5D2E00"},
    AtlasSpec{"buynumber.png", 30, 34, "0123456789:", "\xC3\x97", "#FFFFFF", "#E3F2FD", "#1A3E72"},
    AtlasSpec{"bfbsz.png", 15, 21, "0123456789", "", "#C8E6C9", "#43A047", "#1B4D1E"},
    AtlasSpec{"everydayLoginNumber.png", 14, 19, "0123456789", "", "#FFFDE7", "#FFD54F", "#6D4C41"},
    AtlasSpec{"everydayLoginDays.png", 21, 21, "1234567", "", "#FFFFFF", "#FFE0B2", "#8D6E63"},
    AtlasSpec{"levelnumber.png", 9, 12, "0123456789", "", "#FFFFFF", "#E0F7FA", "#263238"},
    AtlasSpec{"athleticsNumber.png", 23, 20, "0123456789", "", "#FFF59D", "#F9A825", "#5D3A00"},
    AtlasSpec{"whiteNumber.png", 14, 18, "0123456789", "", "#FFFFFF", "#ECEFF1", "#37474F"},
    AtlasSpec{"duihuanshuzi.png", 17, 21, "0123456789", "", "#FFE0B2", "#F57C00", "#4E2600"},
};

}  // namespace assetgen
