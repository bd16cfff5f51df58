// Digit atlases: one row of equal cells, a visible glyph centred in each.
#include <gtest/gtest.h>

#include "ResourceFiles.h"
#include "TestInventory.h"

namespace skytest {
namespace {

TEST(Atlases, CellSizeTimesGlyphCountWithAGlyphInEveryCell) {
    for (const AtlasCheck& atlas : kAtlasChecks) {
        SCOPED_TRACE(std::string(atlas.file));
        Image image;
        ASSERT_TRUE(loadImage(resDir() / std::string(atlas.file), image));
        EXPECT_EQ(image.width, atlas.cellWidth * atlas.glyphs);
        EXPECT_EQ(image.height, atlas.cellHeight);
        for (int cell = 0; cell < atlas.glyphs; ++cell) {
            // The glyph's ink: some pixels, and its middle near the cell's middle.
            int ink = 0;
            double sumX = 0;
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < atlas.cellWidth; ++x) {
                    if (image.at(cell * atlas.cellWidth + x, y)[3] > 128) {
                        ++ink;
                        sumX += x;
                    }
                }
            }
            const char glyph = static_cast<char>(atlas.first + cell);
            ASSERT_GT(ink, 3) << "cell " << cell << " ('" << glyph << "') is empty";
            if (glyph != '/' && glyph != '.') {  // the comma and the point sit low and small
                EXPECT_NEAR(sumX / ink, (atlas.cellWidth - 1) / 2.0, atlas.cellWidth * 0.2)
                    << "cell " << cell << " ('" << glyph << "') is off centre";
            }
        }
    }
}

}  // namespace
}  // namespace skytest
