// N moving, rotating sprites from one sheet drawn off-screen: through the engine's node tree
// and renderer, against a hand-written loop of batched SDL_RenderGeometry calls on the same
// SDL renderer and texture. Both read one pixel back per frame so the GPU work is counted.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kite/kite.h"
#include "render/backend/SdlRenderer.h"

namespace {

// 256 / 32 gives 8 cells a side, so frames run from 0 to 63.
constexpr int kSheet = 256, kCell = 32, kCells = kSheet / kCell;
constexpr float kPi = 3.14159265f;

// Created on first use and shared by both benchmarks. Without an off-screen renderer there is
// nothing to measure, so the program stops.
kite::SdlRenderer& renderer() {
    static std::unique_ptr<kite::SdlRenderer> r = kite::SdlRenderer::createOffscreen(854, 480);
    if (!r)
        std::abort();
    return *r;
}

std::vector<uint8_t> sheetPixels() {
    std::vector<uint8_t> px(size_t(kSheet) * kSheet * 4);
    for (int y = 0; y < kSheet; ++y)
        for (int x = 0; x < kSheet; ++x) {
            uint8_t* p = &px[(size_t(y) * kSheet + size_t(x)) * 4];
            // Offsets from the cell's centre, -16 to 15. The cell's corner gives 256 + 256 = 512,
            // not below 256, so it is transparent; the centre gives 0 and is opaque.
            int cx = x % kCell - kCell / 2, cy = y % kCell - kCell / 2;
            bool inside = cx * cx + cy * cy < (kCell / 2) * (kCell / 2);
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y), p[3] = inside ? 255 : 0;
        }
    return px;
}

struct Mover {
    float x, y, vx, vy, angle, spin;
    int frame;
};

// The fixed seed gives both benchmarks the same movers for the same n, so they draw the same
// motion.
std::vector<Mover> movers(int n) {
    std::vector<Mover> out;
    uint32_t seed = 12345;
    auto rnd = [&seed] {
        // The product wraps modulo 2^32. The upper 24 bits divided by 2^24 fit a float exactly and
        // give 0 up to but not including 1, so rnd() * 4 - 2 lies in -2 to 2.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < n; ++i)
        out.push_back({rnd() * 854, rnd() * 480, rnd() * 4 - 2, rnd() * 4 - 2, rnd() * 360,
                       rnd() * 6 - 3, i % (kCells * kCells)});
    return out;
}

// The position is not clamped: a mover passes the edge by one step, then turns back. From x = 853
// with vx = 2 it goes to 855, flips to -2 and returns to 853.
void advance(Mover& m) {
    m.x += m.vx;
    m.y += m.vy;
    if (m.x < 0 || m.x > 854)
        m.vx = -m.vx;
    if (m.y < 0 || m.y > 480)
        m.vy = -m.vy;
    m.angle += m.spin;
}

// Reading a pixel makes SDL flush its queued drawing and wait for the result. The last argument is
// the row pitch, 4 bytes for one RGBA pixel.
void syncGpu(SDL_Renderer* r) {
    uint32_t pixel;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

void BM_SpritesEngine(benchmark::State& state) {
    const int n = int(state.range(0));
    kite::Director::reset();
    kite::Director* director = kite::Director::getInstance();
    director->setRenderer(&renderer());
    std::vector<uint8_t> px = sheetPixels();
    kite::Texture2D* sheet = kite::Texture2D::createWithRGBA(kSheet, kSheet, px.data());
    kite::Scene* scene = kite::Scene::create();
    kite::SpriteBatchNode* batch = kite::SpriteBatchNode::createWithTexture(sheet, unsigned(n));
    scene->addChild(batch);
    std::vector<Mover> ms = movers(n);
    // Filled in the order of ms, so sprites[i] always shows ms[i].
    std::vector<kite::Sprite*> sprites;
    for (const Mover& m : ms) {
        // Column and row of the frame in pixels: frame 10 gives x = 2 * 32 = 64 and y = 1 * 32 =
        // 32.
        kite::Rect rect(float(m.frame % kCells * kCell), float(m.frame / kCells * kCell), kCell,
                        kCell);
        kite::Sprite* s = kite::Sprite::createWithTexture(sheet, rect);
        batch->addChild(s);
        sprites.push_back(s);
    }
    director->runWithScene(scene);
    // One frame runs before the timed loop, so what only a first frame has to do is not measured.
    director->mainLoop(false);
    for (auto _ : state) {
        for (size_t i = 0; i < ms.size(); ++i) {
            advance(ms[i]);
            sprites[i]->setPosition(ms[i].x, ms[i].y);
            sprites[i]->setRotation(ms[i].angle);
        }
        director->drawScene();
        syncGpu(renderer().getSdlRenderer());
    }
    state.counters["batches"] = renderer().getLastFrameBatches();
    state.SetItemsProcessed(state.iterations() * n);
    kite::Director::reset();
    // The renderer is a static that outlives this function, so the director only lets go of it
    // here.
    kite::Director::getInstance()->setRenderer(nullptr);
    kite::AutoreleasePool::current().drain();
}

void BM_SpritesRawSDL(benchmark::State& state) {
    const int n = int(state.range(0));
    SDL_Renderer* r = renderer().getSdlRenderer();
    std::vector<uint8_t> px = sheetPixels();
    // Alpha is either 255 or 0 here, so disc pixels keep their colour and the others become 0.
    for (size_t i = 0; i < px.size(); i += 4)  // premultiplied, as the engine uploads
        for (int c = 0; c < 3; ++c)
            px[i + size_t(c)] = uint8_t(px[i + size_t(c)] * px[i + 3] / 255);
    SDL_Texture* tex =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSheet, kSheet);
    SDL_UpdateTexture(tex, nullptr, px.data(), kSheet * 4);
    // Result = source + target * (1 - source alpha). The colours already carry their alpha, and
    // the usual blend mode would multiply it in again.
    SDL_SetTextureBlendMode(
        tex, SDL_ComposeCustomBlendMode(
                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
    SDL_Texture* target =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 854, 480);
    std::vector<Mover> ms = movers(n);
    std::vector<SDL_Vertex> verts(size_t(n) * 4);
    std::vector<int> indices(size_t(n) * 6);
    for (int i = 0; i < n; ++i) {
        // Two triangles share the edge between corners 1 and 2. Sprite 1 gets 4, 5, 6, 6, 5, 7.
        // The indices never change, so they are built once, outside the timing.
        const int q[6] = {0, 1, 2, 2, 1, 3};
        for (int k = 0; k < 6; ++k)
            indices[size_t(i) * 6 + size_t(k)] = i * 4 + q[k];
    }
    for (auto _ : state) {
        SDL_SetRenderTarget(r, target);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < n; ++i) {
            Mover& m = ms[size_t(i)];
            advance(m);
            // Positive angles turn clockwise on screen, while the corner maths has y pointing up,
            // hence the minus. At 90 degrees c = 0 and s = -1, which takes the top right corner
            // (16, 16) to (16, -16), the bottom right.
            float rad = -m.angle * kPi / 180, c = std::cos(rad), s = std::sin(rad);
            float u0 = float(m.frame % kCells * kCell) / kSheet,
                  v0 = float(m.frame / kCells * kCell) / kSheet;
            // Cells and sheet are square, so 32 / 256 = 0.125 serves as the step in both u and v.
            float du = float(kCell) / kSheet;
            const float cx[4] = {-16, 16, -16, 16}, cy[4] = {-16, -16, 16, 16};
            // Texture v grows downwards, so the two bottom corners, which come first, take the
            // larger v.
            const float uu[4] = {u0, u0 + du, u0, u0 + du}, vv[4] = {v0 + du, v0 + du, v0, v0};
            for (int k = 0; k < 4; ++k) {
                float wx = m.x + cx[k] * c - cy[k] * s, wy = m.y + cx[k] * s + cy[k] * c;
                // SDL's y grows downwards: a corner at wy = 0 lands on 480, the bottom edge.
                verts[size_t(i) * 4 + size_t(k)] = {
                    {wx, 480 - wy}, {255, 255, 255, 255}, {uu[k], vv[k]}};
            }
        }
        SDL_RenderGeometry(r, tex, verts.data(), n * 4, indices.data(), n * 6);
        syncGpu(r);
    }
    state.SetItemsProcessed(state.iterations() * n);
    // The renderer is shared, so its own target is restored before the texture it was drawing to
    // is destroyed.
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    SDL_DestroyTexture(tex);
}

}  // namespace

// Both benchmarks take the same sprite counts, and one iteration is one frame, so their times
// compare directly as milliseconds per frame.
BENCHMARK(BM_SpritesEngine)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesRawSDL)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
