/*
 * Composes a contact sheet from the finished resources: two mock game screens side by side, two
 * rows of characters and a row of particle stills. The constructor indexes the frames of the
 * sheets it can read, and size and place look names up there first, then as loose image files. The
 * scenes use the game's coordinates, with the origin at the bottom left, and place converts them
 * to cairo's downward y axis. Art that cannot be found is left out, so the page can be drawn from
 * an incomplete resource folder.
 */
#include "ShowcasePage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "FileUtil.h"
#include "ParticleStill.h"
#include "PlistReader.h"

namespace assetgen {

namespace {

// The scene functions give their positions in this 854x480 space; draw() scales it to the page.
constexpr double kScreenWidth = 854;
constexpr double kScreenHeight = 480;

// The cast row: who appears in the game, at one height.
constexpr std::string_view kCast[] = {
    "mainscene_actor0.png", "mainscene_actor1.png", "mainscene_actor2.png", "mainscene_actor3.png",
    "mainscene_pet0.png",   "mainscene_pet1.png",   "mainscene_pet2.png",   "mainscene_pet3.png",
};
constexpr std::string_view kFoes[] = {
    "pig0.png",        "chicken0.png",  "bianfu0.png",
    "lion0.png",       "xiaochou0.png", "nangua0.png",
    "kulou0.png",      "ship.png",      "machineMonkeyship.png",
    "machineBody.png", "shark.png",     "crocodileShip.png",
};
// Base names of the particle plists that draw() looks for in the ParticleSystem folder.
constexpr std::string_view kEffects[] = {"fireup", "MissleEffect", "lihua",    "lihua2", "jnkyzt",
                                         "AddHp",  "ywzq",         "enemyDie", "hitGold"};

}  // namespace

// Loads the sheet textures into m_textures and records each frame with a pointer into that map.
// The map must therefore keep its elements in place as it grows, and a texture must not be removed
// while frames refer to it.
ShowcasePage::ShowcasePage(std::filesystem::path res) : m_res(std::move(res)) {
    for (const fs::path& plist : listFiles(m_res, ".plist", true)) {
        try {
            const PlistNode sheet = readPlist(m_res / plist);
            const PlistNode* frames = sheet.child("frames");
            const PlistNode* metadata = sheet.child("metadata");
            if (!frames || !metadata) {
                continue;  // a particle file
            }
            const std::string texturePath =
                (plist.parent_path() / metadata->string("textureFileName")).string();
            // Sheets that name the same texture share one loaded image.
            auto it = m_textures.find(texturePath);
            if (it == m_textures.end()) {
                it = m_textures.emplace(texturePath, loadImage(m_res / texturePath)).first;
            }
            for (const auto& [name, frame] : frames->dict) {
                double r[4];
                // Expects the form {{x,y},{w,h}}: {{10,20},{40,30}} yields 10, 20, 40 and 30. An
                // entry that does not give four numbers is skipped.
                if (parseBraces(frame->string("frame"), r) == 4) {
                    // If two sheets contain the same frame name, the one read later wins.
                    m_frames[name] = {&it->second, r[0], r[1], r[2], r[3]};
                }
            }
        } catch (const std::exception&) {
            // Unreadable sheets are the tests' business; the showcase shows what it can.
        }
    }
}

// Sheet frames take precedence over loose files. A loose file is loaded on first request and kept
// in m_textures for later calls. If nothing matches, w and h stay untouched; a file that exists
// but cannot be decoded makes loadImage throw.
bool ShowcasePage::size(const std::string& name, double& w, double& h) {
    auto frame = m_frames.find(name);
    if (frame != m_frames.end()) {
        w = frame->second.w;
        h = frame->second.h;
        return true;
    }
    auto texture = m_textures.find(name);
    if (texture == m_textures.end() && fs::exists(m_res / name)) {
        texture = m_textures.emplace(name, loadImage(m_res / name)).first;
    }
    if (texture == m_textures.end()) {
        return false;
    }
    w = texture->second.width();
    h = texture->second.height();
    return true;
}

bool ShowcasePage::place(cairo_t* cr, const std::string& name, double x, double y, double scale,
                         double anchorX, double anchorY, bool flipX) {
    double w = 0;
    double h = 0;
    // Beyond measuring, this call loads a loose image if needed, which is why the at() lookup
    // below finds it.
    if (!size(name, w, h)) {
        return false;
    }
    const Raster* texture = nullptr;
    double sx = 0;
    double sy = 0;
    auto frame = m_frames.find(name);
    if (frame != m_frames.end()) {
        texture = frame->second.texture;
        sx = frame->second.x;
        sy = frame->second.y;
    } else {
        texture = &m_textures.at(name);
    }
    cairo_save(cr);
    // x and y name the point where the anchor goes, measured from the bottom left; y 100 becomes
    // 380 from the top.
    cairo_translate(cr, x, kScreenHeight - y);
    cairo_scale(cr, flipX ? -scale : scale, scale);
    // cairo applies the latest transform to the drawing first, so the anchor is moved to the
    // origin in unscaled pixels, and scaling and mirroring then happen around it. For a 100x50
    // image with anchor 0.5, 0 the shift is -50, -50, which rests the bottom edge on y.
    cairo_translate(cr, -anchorX * w, -(1 - anchorY) * h);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // Shifts the whole sheet so that the frame's corner meets the origin; the clip hides the
    // neighbouring frames.
    cairo_set_source_surface(cr, texture->surface(), -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    // Drops the clip and the transforms, so one image does not affect the next.
    cairo_restore(cr);
    return true;
}

// Paints from back to front, so the order of the calls is the layering. The result of place is
// ignored, which simply leaves out missing art.
void ShowcasePage::runScene(cairo_t* cr) {
    place(cr, "background/ltyj.jpg", 0, 0, 1, 0, 0);
    place(cr, "background/ltzj.png", 0, 0, 1, 0, 0);
    place(cr, "qdy2.png", 560, 0, 1, 0, 0);
    // The coin run and a power-up bubble ahead of the craft.
    for (int i = 0; i < 6; ++i) {
        // Six coins on a sine wave, 42 apart, with every third one silver: i = 2 lands at x 514, y
        // about 189.
        place(cr, i % 3 == 2 ? "silver.png" : "gold.png", 430 + i * 42,
              150 + 40 * std::sin(i * 0.9));
    }
    place(cr, "propBall0.png", 560, 390);
    place(cr, "wudi.png", 553, 384);
    // Monsters coming in from the right.
    place(cr, "pig0.png", 720, 300, 0.7);
    place(cr, "chicken0.png", 640, 250, 0.7);
    place(cr, "bianfu0.png", 780, 410, 0.6);
    place(cr, "nangua0.png", 790, 170, 0.67);
    // The bar shares the x of the first monster and sits 40 above it. The full bar has to follow
    // the empty one to cover it.
    place(cr, "monsterhpempty.png", 720, 340, 0.7);
    place(cr, "monsterhpfull.png", 720, 340, 0.7);
    // The craft: airship, pilot, cannon, pet and a volley in flight.
    place(cr, "actor_airship.png", 125, 210);
    place(cr, "actor_actor0_stand0.png", 120, 280);
    place(cr, "actor_cannon0_2.png", 200, 226);
    // Anchored at the middle of its left edge, so this piece extends to the right from x 188.
    place(cr, "actor_cannon0_1.png", 188, 236, 1, 0, 0.5);
    place(cr, "actor_cannon0_0.png", 188, 236);
    place(cr, "actor_pet0_stand0.png", 70, 360);
    for (int i = 0; i < 3; ++i) {
        place(cr, "bullet0_3.png", 320 + i * 95, 250 + i * 18);
    }
    // The status bar and the skill button.
    double w = 0;
    double h = 0;
    // The position depends on the measured width, so the bar's back is placed only if its size is
    // known.
    if (size("gamescene_hpback.png", w, h)) {
        place(cr, "gamescene_hpback.png", w / 2, 456);
    }
    place(cr, "gamescene_hpbar.png", 113, 457);
    // The energy bar is drawn only together with its back, because both take their height from it.
    if (size("gamescene_energyback.png", w, h)) {
        place(cr, "gamescene_energyback.png", 555, h / 2);
        place(cr, "gamescene_energybar.png", 581, h / 2);
    }
    place(cr, "gamescene_numberback.png", 512, 456);
    place(cr, "gamescene_numberback.png", 700, 456);
    place(cr, "gamescene_scorelabel.png", 453, 456);
    place(cr, "gamescene_distancelabel.png", 641, 456);
    if (size("gamescene_pauseicon.png", w, h)) {
        place(cr, "gamescene_pauseicon.png", kScreenWidth - w / 2, kScreenHeight - h / 2);
    }
    place(cr, "skill_back0.png", 80, 50);
    place(cr, "skill_endwapen.png", 80, 50);
}

// Follows the same rules as runScene: background first, controls last, missing images skipped.
void ShowcasePage::hubScene(cairo_t* cr) {
    place(cr, "ui_back0.jpg", kScreenWidth / 2, kScreenHeight / 2);
    // Anchor 1, 0 pins the bottom right corner of the image to that of the screen.
    place(cr, "ui_back1.png", kScreenWidth, 0, 1, 1, 0);
    place(cr, "mainLayertoumingBg.png", kScreenWidth / 2, 0, 1, 0.5, 0);
    place(cr, "actor_airship.png", 683, 288, 0.7);
    place(cr, "mainscene_actor0.png", 495, 278);
    place(cr, "mainscene_pet0.png", 427, 312, 0.5);
    // The selection column on the left.
    place(cr, "ui_actortips01.png", 179, 330);
    place(cr, "ui_pettips.png", 179, 240);
    place(cr, "ui_airshiptips.png", 179, 150);
    // The top bar: stamina, gold, gems, credit points.
    place(cr, "ui_powerback.png", kScreenWidth / 2, 456);
    place(cr, "goldbg.png", 148, 455, 1.4);
    place(cr, "goldbg.png", 393, 456, 0.8);
    place(cr, "goldbg.png", 583, 456, 0.8);
    place(cr, "goldbg.png", 771, 456, 0.7);
    double w = 0;
    double h = 0;
    if (size("ui_powerred.png", w, h)) {
        // Five stamina marks, three filled and two empty, spaced by the width of the filled one
        // plus 8.
        for (int i = 0; i < 5; ++i) {
            place(cr, i < 3 ? "ui_powerred.png" : "ui_powerblack.png", 34 + i * (w + 8), 456);
        }
    }
    place(cr, "ui_coinsicon.png", 324, 456);
    place(cr, "ui_gemicon.png", 519, 456);
    for (double x : {273.0, 470.0, 650.0}) {
        place(cr, "ui_addbutton.png", x, 456);
    }
    // The bottom menu and the big buttons.
    const char* menu[] = {"ui_storebutton.png", "task.png", "duihuafei.png", "email.png",
                          "setting.png"};
    // The first icon's width sets the spacing for the whole menu, and the middle icon stays at
    // 282. A width of 60 gives a step of 87 and positions 108, 195, 282, 369 and 456.
    if (size(menu[0], w, h)) {
        const double step = w + 27;
        for (int i = 0; i < 5; ++i) {
            place(cr, menu[i], 282 + (i - 2) * step, 43);
        }
    }
    place(cr, "wujingbtn.png", 625, 60);
    place(cr, "ui_startbutton0.png", 687, 58);
    place(cr, "jingjibg.png", 775, 60);
    place(cr, "feedBack.png", 772, 385);
}

// Returns an empty Raster when fewer than 50 frames were indexed, so callers need to test valid()
// before using the page.
Raster ShowcasePage::draw(int width, int height) {
    if (m_frames.size() < 50) {
        return {};
    }
    Raster page(width, height);
    cairo_t* cr = cairo_create(page.surface());
    cairo_pattern_t* paper = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(paper, 0, 0.37, 0.78, 0.95);
    cairo_pattern_add_color_stop_rgb(paper, 1, 1.0, 0.97, 0.88);
    cairo_set_source(cr, paper);
    cairo_paint(cr);
    cairo_pattern_destroy(paper);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 24, 40);
    cairo_show_text(cr, "Sky - contact sheet, page 1: the run, the hub and the cast");

    // Two screens side by side, each clipped to the window like the game's.
    const double scale = (width - 3 * 24.0) / (2 * kScreenWidth);
    const double top = 60;
    for (int screen = 0; screen < 2; ++screen) {
        cairo_save(cr);
        // Margins of 24 are kept left, right and between the screens. At a page width of 1780 the
        // scale is exactly 1 and the screens start at 24 and 902.
        cairo_translate(cr, 24 + screen * (kScreenWidth * scale + 24), top);
        cairo_scale(cr, scale, scale);
        cairo_rectangle(cr, 0, 0, kScreenWidth, kScreenHeight);
        cairo_clip(cr);
        // A dark base, visible wherever a background image is missing or transparent.
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
        cairo_paint(cr);
        if (screen == 0) {
            runScene(cr);
        } else {
            hubScene(cr);
        }
        cairo_restore(cr);
    }

    // The cast, then the foes, each row at one height.
    auto row = [&](const std::string_view* names, size_t count, double y, double rowHeight) {
        // The first pass measures the images that exist, so a missing one leaves no hole in the
        // row.
        double total = 0;
        std::vector<std::pair<std::string, double>> shown;
        for (size_t i = 0; i < count; ++i) {
            double w = 0;
            double h = 0;
            if (size(std::string(names[i]), w, h)) {
                // Brings each image to the row height but enlarges it at most 1.6 times: at row
                // height 190, an image 380 high gets 0.5 and one 100 high gets 1.6 instead of 1.9.
                const double s = std::min(rowHeight / h, 1.6);
                shown.emplace_back(std::string(names[i]), s);
                total += w * s;
            }
        }
        // Leaving here also keeps shown.size() - 1 below from wrapping around, as the size is
        // unsigned.
        if (shown.empty()) {
            return;
        }
        // Shares the leftover width among the gaps, with 8 as the minimum; the inner max avoids
        // dividing by zero for a single image. A page 1048 wide with four images totalling 700
        // gets gaps of 100.
        const double gap =
            std::max(8.0, (width - 48 - total) / std::max<size_t>(1, shown.size() - 1));
        // Shrinks the row only when the minimum gaps push it past the margins: 1200 of images plus
        // three gaps of 8 in 1000 gives about 0.82.
        const double fit = std::min(1.0, (width - 48) / (total + gap * (shown.size() - 1)));
        double x = 24;
        for (const auto& [name, s] : shown) {
            double w = 0;
            double h = 0;
            size(name, w, h);
            // place() works in screen coordinates: convert the page point back.
            cairo_save(cr);
            // place puts y 0 at kScreenHeight, so subtracting it lands the bottom edges on y +
            // rowHeight * fit. For y 600, row height 190 and fit 1 the shift is 310, and the
            // images stand on 790.
            cairo_translate(cr, 0, y + rowHeight * fit - kScreenHeight);
            place(cr, name, x + w * s * fit / 2, 0, s * fit, 0.5, 0);
            cairo_restore(cr);
            x += (w * s + gap) * fit;
        }
    };
    const double castTop = top + kScreenHeight * scale + 30;
    row(kCast, std::size(kCast), castTop, 190);
    row(kFoes, std::size(kFoes), castTop + 220, 150);
    // A still of the showier particle effects.
    const double stillSize = 140;
    // Spreads the nine stills from margin to margin: at a page width of 1708, (1708 - 48 - 1260) /
    // 8 = 50.
    const double stillGap =
        (width - 48 - stillSize * std::size(kEffects)) / (std::size(kEffects) - 1);
    double x = 24;
    for (std::string_view effect : kEffects) {
        const fs::path plist = m_res / "ParticleSystem" / (std::string(effect) + ".plist");
        if (fs::exists(plist)) {
            try {
                Raster still = particleStill(plist, static_cast<int>(stillSize));
                cairo_set_source_surface(cr, still.surface(), x, castTop + 400);
                cairo_paint(cr);
            } catch (const std::exception&) {
                // left blank: the particle tests say what is wrong
            }
        }
        // Advances even when a still was skipped, so each effect keeps its own slot.
        x += stillSize + stillGap;
    }
    // The drawing context is finished before the flush, and the page is then handed back with its
    // pixels up to date.
    cairo_destroy(cr);
    cairo_surface_flush(page.surface());
    return page;
}

}  // namespace assetgen
