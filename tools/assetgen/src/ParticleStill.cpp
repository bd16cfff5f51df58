/*
 * Simulates a particle emitter in steps of a sixtieth of a second up to a chosen moment, then
 * draws the particles still alive over a dark radial gradient. Parameters come straight from the
 * plist, and each particle draws its own variations when it is emitted. Positions are kept
 * relative to the emitter in game units and are scaled to the picture only at the end, once the
 * spread of the whole effect is known. The random sequence starts from a fixed seed, so the same
 * plist gives the same particles each time.
 */
#include "ParticleStill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "PlistReader.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Position and velocity are in game units with y up, and times are in seconds. The orbit angle is
// in radians, and so is degreesPerSecond once it is filled in; rotation and rotationDelta stay in
// degrees until drawing. Orbiting particles use angle and radius, the others use vx and vy.
struct Particle {
    double x, y, vx, vy;
    double angle, radius, degreesPerSecond, radiusDelta;
    double age, life;
    double start[4], finish[4];
    double startSize, finishSize;
    double rotation, rotationDelta;
};

// A linear congruential generator that relies on unsigned 64-bit wraparound. The order of calls is
// part of the result: one extra draw shifts every value after it and changes the stills.
class Random {
public:
    // -1..1
    double next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits, the precision of a double, divided by 2^52 give 0 up to just under 2;
        // taking away 1 yields -1 up to just under 1.
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ULL << 52) - 1;
    }

private:
    uint64_t m_state = 7;
};

}  // namespace

Raster particleStill(const std::filesystem::path& plistPath, int size) {
    const PlistNode p = readPlist(plistPath);
    // The texture name is resolved against the plist's own folder, so the image has to lie beside
    // it.
    Raster texture = loadImage(plistPath.parent_path() / p.string("textureFileName"));
    Raster still(size, size);
    cairo_t* cr = cairo_create(still.surface());
    cairo_pattern_t* sky =
        cairo_pattern_create_radial(size / 2.0, size / 2.0, 0, size / 2.0, size / 2.0, size * 0.75);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.16, 0.20, 0.36);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.06, 0.07, 0.15);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so ours can be dropped here.
    cairo_pattern_destroy(sky);

    const double life = p.number("particleLifespan", 1);
    const double duration = p.number("duration", -1);
    const int maxParticles = static_cast<int>(p.number("maxParticles", 50));
    // Emitting the maximum over one lifespan keeps a steady effect near its full count. The floor
    // of 0.01 prevents a division by zero.
    const double rate = maxParticles / std::max(life, 0.01);
    // A burst is caught just after it went off; a steady effect once it is in full swing.
    const double snapshot =
        duration > 0 ? std::min(duration + life * 0.35, duration + 1.0) : std::max(life * 1.1, 0.5);
    const double dt = 1.0 / 60;
    const bool radial = p.number("emitterType") == 1;
    const char* colors[] = {"Red", "Green", "Blue", "Alpha"};
    Random random;
    std::vector<Particle> live;
    double emitCarry = 0;
    for (double t = 0; t < snapshot; t += dt) {
        if (duration < 0 || t < duration) {
            // The fraction carries over between steps. 50 particles a second give 0.833 a step:
            // none in the first, one in the second, with 0.667 left.
            emitCarry += rate * dt;
        }
        while (emitCarry >= 1 && static_cast<int>(live.size()) < maxParticles) {
            emitCarry -= 1;
            Particle q{};
            q.x = p.number("sourcePositionVariancex") * random.next();
            q.y = p.number("sourcePositionVariancey") * random.next();
            // The floor of 0.05 keeps the divisions by life below finite.
            q.life = std::max(0.05, life + p.number("particleLifespanVariance") * random.next());
            const double angle =
                (p.number("angle") + p.number("angleVariance") * random.next()) * kPi / 180;
            const double speed = p.number("speed") + p.number("speedVariance") * random.next();
            q.vx = std::cos(angle) * speed;
            q.vy = std::sin(angle) * speed;
            q.angle = angle;
            q.radius = p.number("maxRadius") + p.number("maxRadiusVariance") * random.next();
            // Chosen so that the radius arrives at minRadius as the life ends: from 100 to 0 over
            // 2 s is -50 a second.
            q.radiusDelta = (p.number("minRadius") - q.radius) / q.life;
            q.degreesPerSecond = (p.number("rotatePerSecond") +
                                  p.number("rotatePerSecondVariance") * random.next()) *
                                 kPi / 180;
            for (int c = 0; c < 4; ++c) {
                q.start[c] = std::clamp(
                    p.number(std::string("startColor") + colors[c]) +
                        p.number(std::string("startColorVariance") + colors[c]) * random.next(),
                    0.0, 1.0);
                q.finish[c] = std::clamp(
                    p.number(std::string("finishColor") + colors[c]) +
                        p.number(std::string("finishColorVariance") + colors[c]) * random.next(),
                    0.0, 1.0);
            }
            q.startSize = std::max(0.0, p.number("startParticleSize") +
                                            p.number("startParticleSizeVariance") * random.next());
            const double finish = p.number("finishParticleSize");
            // A negative finish size means the particle keeps its start size; no random number is
            // drawn in that case.
            q.finishSize = finish < 0
                               ? q.startSize
                               : std::max(0.0, finish + p.number("finishParticleSizeVariance") *
                                                            random.next());
            q.rotation =
                p.number("rotationStart") + p.number("rotationStartVariance") * random.next();
            const double rotationEnd =
                p.number("rotationEnd") + p.number("rotationEndVariance") * random.next();
            q.rotationDelta = (rotationEnd - q.rotation) / q.life;
            live.push_back(q);
        }
        for (Particle& q : live) {
            q.age += dt;
            if (radial) {
                q.angle += q.degreesPerSecond * dt;
                q.radius += q.radiusDelta * dt;
                // In the orbiting mode the position is recomputed from angle and radius, which
                // overrides the start position. The minus signs put the particle opposite its
                // angle: angle 0 and radius 10 give x = -10.
                q.x = -std::cos(q.angle) * q.radius;
                q.y = -std::sin(q.angle) * q.radius;
            } else {
                const double length = std::hypot(q.x, q.y);
                double rx = 0, ry = 0;
                // At the emitter itself there is no outward direction; leaving it zero avoids 0/0.
                if (length > 0) {
                    rx = q.x / length;
                    ry = q.y / length;
                }
                const double radialAccel =
                    p.number("radialAcceleration") + p.number("radialAccelVariance") * 0.0;
                const double tangential = p.number("tangentialAcceleration");
                // The radial pull acts along (rx, ry) and the tangential one along (-ry, rx), a
                // quarter turn from it. At (3, 4) these are (0.6, 0.8) and (-0.8, 0.6).
                q.vx += (p.number("gravityx") + rx * radialAccel - ry * tangential) * dt;
                q.vy += (p.number("gravityy") + ry * radialAccel + rx * tangential) * dt;
                q.x += q.vx * dt;
                q.y += q.vy * dt;
            }
            q.rotation += q.rotationDelta * dt;
        }
        // Removing particles after ageing them leaves only those with age below life, so the blend
        // factor k stays under 1 when drawing.
        live.erase(std::remove_if(live.begin(), live.end(),
                                  [](const Particle& q) { return q.age >= q.life; }),
                   live.end());
    }

    const bool additive = p.number("blendFuncDestination") == 1;
    // Set only now, so that the background was painted normally and just the particles use the
    // effect's blending.
    cairo_set_operator(cr, additive ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
    // Zoom so the effect fills the still, whatever its size in the game.
    double extent = 40;
    for (const Particle& q : live) {
        extent = std::max(extent, std::max(std::fabs(q.x), std::fabs(q.y)) + q.startSize / 2);
    }
    // Using 0.48 instead of half the size leaves a narrow margin. For a size of 200 and an extent
    // of 116 the factor is 96 / 116, about 0.83. The extent starts at 40, which keeps a tiny
    // effect from being blown up and the divisor above zero.
    const double scaleView = size * 0.48 / extent;
    for (const Particle& q : live) {
        const double k = q.age / q.life;
        double color[4];
        for (int c = 0; c < 4; ++c) {
            color[c] = q.start[c] + (q.finish[c] - q.start[c]) * k;
        }
        const double particleSize = (q.startSize + (q.finishSize - q.startSize) * k) * scaleView;
        if (particleSize < 0.5 || color[3] <= 0.01) {
            continue;
        }
        cairo_save(cr);
        // Game y points up, the picture's y points down.
        cairo_translate(cr, size / 2.0 + q.x * scaleView, size / 2.0 - q.y * scaleView);
        cairo_rotate(cr, q.rotation * kPi / 180);
        // The longer side of the texture becomes the particle size: a 64x32 texture at size 16 is
        // scaled by 0.25 to 16x8.
        const double scale = particleSize / std::max(texture.width(), texture.height());
        cairo_scale(cr, scale, scale);
        cairo_set_source_rgba(cr, color[0], color[1], color[2], color[3]);
        // Only the texture's alpha is used, as a stencil for the particle colour. The offset puts
        // its centre on the origin, so the rotation turns it in place.
        cairo_mask_surface(cr, texture.surface(), -texture.width() / 2.0, -texture.height() / 2.0);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    // Pending drawing must reach the pixels before anyone reads them directly.
    cairo_surface_flush(still.surface());
    return still;
}

}  // namespace assetgen
