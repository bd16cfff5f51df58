/*
 * Paints RGBA pictures in memory and saves them as PNG files, with a plist that cuts one of them
 * into named frames. writeArt drives the work: each picture starts fully transparent, the drawing
 * helpers write pixels into it through Picture::set, and then it is saved. The plist comes last,
 * so it is not written when an image fails to save.
 */
#include "DemoArt.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "kite/Renderer.h"

namespace demo {

namespace {

struct Picture {
    int w, h;
    std::vector<uint8_t> px;
    Picture(int width, int height) : w(width), h(height), px(size_t(width * height * 4), 0) {}
    // x must lie in 0..w-1 and y in 0..h-1, since they index px directly. Rows are packed without
    // padding: in the 192-wide ball sheet, pixel (50, 1) starts at byte (192 + 50) * 4 = 968.
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
    bool save(const std::string& path) const { return kite::savePng(path, px, w, h); }
};

struct Tint {
    uint8_t r, g, b;
};

constexpr Tint kBallTints[4] = {{240, 90, 80}, {90, 200, 110}, {80, 140, 240}, {240, 210, 80}};

// A shaded ball with a soft edge, so rotation and blending show.
void ball(Picture& pic, int ox, int size, Tint t) {
    float r = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d > r)
                continue;
            // Brightness peaks at 1 where dx and dy are both -r / 3 and falls to 0.55 at distance
            // r from there. With r = 24 the bright spot sits 8 pixels off centre on both axes.
            float shade = 0.55f + 0.45f * std::max(0.f, 1 - std::hypot(dx + r / 3, dy + r / 3) / r);
            bool stripe = std::fabs(dx - dy) < r / 5;
            float k = stripe ? 1.f : shade;
            // Alpha reaches 255 two thirds of a pixel inside the rim. Half a pixel inside, it is
            // 0.5 * 1.5 * 255 = 191.
            auto a = uint8_t(std::min(1.f, (r - d) * 1.5f) * 255);
            pic.set(ox + x, y, uint8_t(t.r * k), uint8_t(t.g * k), uint8_t(t.b * k), a);
        }
}

// Seven-segment style digits: cells '0'..'9' in one row.
void digits(Picture& pic) {
    static constexpr uint8_t kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                              0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    for (int d = 0; d < 10; ++d) {
        int ox = d * 16;
        // x1 and y1 are exclusive, so bar(3, 2, 13, 4) fills 10 by 2 pixels. Bars may overlap at
        // the corners, as each writes the same opaque white.
        auto bar = [&](int x0, int y0, int x1, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    pic.set(ox + x, y, 255, 255, 255, 255);
        };
        uint8_t s = kSegments[d];
        if (s & 0x01)
            bar(3, 2, 13, 4);
        if (s & 0x02)
            bar(11, 2, 13, 12);
        if (s & 0x04)
            bar(11, 12, 13, 22);
        if (s & 0x08)
            bar(3, 20, 13, 22);
        if (s & 0x10)
            bar(3, 12, 5, 22);
        if (s & 0x20)
            bar(3, 2, 5, 12);
        if (s & 0x40)
            bar(3, 11, 13, 13);
    }
}

}  // namespace

bool writeArt(const std::string& dir) {
    constexpr int kBall = 48;
    Picture balls(kBall * 4, kBall);
    for (int i = 0; i < 4; ++i)
        ball(balls, i * kBall, kBall, kBallTints[i]);
    Picture spark(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The centre lies between pixels 15 and 16, hence 15.5. Alpha falls with the square of
            // the distance: d = 0.5 gives 0.25 * 255 = 63.
            float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f) / 16;
            if (d < 1)
                spark.set(x, y, 255, 255, 255, uint8_t((1 - d) * (1 - d) * 255));
        }
    Picture digitCells(160, 24);
    digits(digitCells);
    Picture blank(32, 32);
    if (!balls.save(dir + "/balls.png") || !spark.save(dir + "/spark.png") ||
        !digitCells.save(dir + "/digits.png") || !blank.save(dir + "/blank.png"))
        return false;
    std::ofstream plist(dir + "/balls.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
             "<key>frames</key><dict>\n";
    // Each rectangle must match where ball() drew: ball2.png is cut at {{96,0},{48,48}}. DemoLayer
    // looks the frames up by these names.
    for (int i = 0; i < 4; ++i)
        plist << "<key>ball" << i << ".png</key><dict><key>frame</key><string>{{" << i * kBall
              << ",0},{" << kBall << "," << kBall << "}}</string><key>offset</key><string>{0,0}"
              << "</string><key>rotated</key><false/><key>sourceSize</key><string>{" << kBall << ","
              << kBall << "}</string></dict>\n";
    plist << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
             "<key>textureFileName</key><string>balls.png</string></dict></dict></plist>\n";
    return bool(plist);
}

}  // namespace demo
