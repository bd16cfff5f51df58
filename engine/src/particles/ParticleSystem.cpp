/*
 * Simulates and draws particle effects. A system is set up from a plist, whose parsed form is
 * cached by path and copied into m_config, or from a particle count with default settings. Each
 * update first emits new particles, then ages, moves or drops those in m_particles, and draw turns
 * the survivors into textured quads. A particle stores its offset and the emitter's reference
 * point at birth; the position type decides how the two combine once the emitter has moved. A
 * batch node hands its one texture to the systems added under it.
 */
#include "kite/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "data/Plist.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"
#include "kite/Texture2D.h"
#include "kite/TextureCache.h"
#include "particles/ParticleTexture.h"

namespace kite {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Quads per draw call: four vertices each must stay addressable by 16-bit indices.
constexpr unsigned kQuadsPerDraw = 16383;

/// Particles draw from their own generator so that effects never shift the game's random
/// sequence; it is seeded once, so runs repeat exactly.
float randomMinus1To1() {
    static std::minstd_rand generator(12345);
    static std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    return spread(generator);
}

// Gives an evenly spread value around base: vary(10, 2) lies between 8 and 12. One random number
// is taken even when variance is 0, so changing a variance does not shift the draws that follow.
float vary(float base, float variance) {
    return base + variance * randomMinus1To1();
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The prefix is joined with the channel name, so "startColor" reads "startColorRed" and so on. A
// missing channel counts as 0, which makes a colour without an alpha key fully transparent.
Color4F readColor(const PlistValue& d, const char* prefix) {
    std::string p = prefix;
    return Color4F(d.getFloat(p + "Red", 0), d.getFloat(p + "Green", 0), d.getFloat(p + "Blue", 0),
                   d.getFloat(p + "Alpha", 0));
}

// The cast checks nothing by itself, so numbers outside this list are replaced by the caller's
// fallback.
BlendFactor toFactor(int value, BlendFactor fallback) {
    switch (value) {
        case 0:
        case 1:
        case 0x0300:
        case 0x0301:
        case 0x0302:
        case 0x0303:
        case 0x0304:
        case 0x0305:
        case 0x0306:
        case 0x0307:
            return static_cast<BlendFactor>(value);
        default:
            return fallback;
    }
}

// Effects are made many times a run from a handful of files: each file is read and parsed
// once. A file that fails to parse is not kept, so its error is reported at every use.
const PlistValue* parsedParticleFile(const std::string& path, const std::string& name) {
    static std::map<std::string, PlistValue> parsed;
    if (auto it = parsed.find(path); it != parsed.end()) {
        return &it->second;
    }
    PlistValue d;
    if (!parsePlist(FileUtils::getInstance()->getStringFromFile(path), d, name)) {
        return nullptr;
    }
    // The pointer stays valid for the rest of the run: entries are not erased, and a std::map does
    // not move its elements when others are added.
    return &parsed.emplace(path, std::move(d)).first->second;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    // The new reference goes to the autorelease pool, so a caller that wants to keep the system
    // must retain it or add it to a parent.
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned count) {
    auto* system = new ParticleSystem();
    if (!system->initWithTotalParticles(count)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() {
    if (m_texture) {
        m_texture->release();
    }
}

// Resets the whole configuration, so settings must be applied after this call. The rate spreads
// the count over one lifetime: 100 particles living 2 seconds give 50 a second, which keeps the
// system just about full.
bool ParticleSystem::initWithTotalParticles(unsigned count) {
    if (!init()) {
        return false;
    }
    m_totalParticles = count;
    // update does not emit beyond this count, so the vector need not grow while the effect runs.
    m_particles.reserve(count);
    m_config = Config();
    // Variances default to none; the colour type's own default is white.
    m_config.startColorVar = m_config.endColorVar = Color4F(0, 0, 0, 0);
    m_emissionRate = m_config.life > 0 ? float(count) / m_config.life : 0;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (path.empty()) {
        KITE_ERROR("particle file \"%s\" not found", plistFile.c_str());
        return false;
    }
    const PlistValue* parsed = parsedParticleFile(path, plistFile);
    if (!parsed) {
        return false;
    }
    const PlistValue& d = *parsed;
    if (!d.isDict() || !d.has("maxParticles")) {
        KITE_ERROR("particle file \"%s\" has no maxParticles", plistFile.c_str());
        return false;
    }
    // Read as signed and checked first, because a negative count turned into unsigned would become
    // a huge one.
    int maxParticles = d.getInt("maxParticles");
    if (maxParticles <= 0) {
        KITE_ERROR("particle file \"%s\": maxParticles %d", plistFile.c_str(), maxParticles);
        return false;
    }
    // This must come before the fields below are read, since it replaces m_config with defaults.
    if (!initWithTotalParticles(unsigned(maxParticles))) {
        return false;
    }
    Config& c = m_config;
    // Type 1 selects radius mode; any other value, or a missing one, falls to gravity mode.
    c.mode = d.getInt("emitterType") == 1 ? Mode::Radius : Mode::Gravity;
    // A duration of -1 means the system emits until it is stopped.
    m_duration = d.getFloat("duration", -1);
    c.angle = d.getFloat("angle");
    c.angleVar = d.getFloat("angleVariance");
    c.speed = d.getFloat("speed");
    c.speedVar = d.getFloat("speedVariance");
    c.gravity = Vec2(d.getFloat("gravityx"), d.getFloat("gravityy"));
    c.radialAccel = d.getFloat("radialAcceleration");
    c.radialAccelVar = d.getFloat("radialAccelVariance");
    c.tangentialAccel = d.getFloat("tangentialAcceleration");
    c.tangentialAccelVar = d.getFloat("tangentialAccelVariance");
    c.life = d.getFloat("particleLifespan", 1);
    c.lifeVar = d.getFloat("particleLifespanVariance");
    c.startSize = d.getFloat("startParticleSize", 10);
    c.startSizeVar = d.getFloat("startParticleSizeVariance");
    c.endSize = d.getFloat("finishParticleSize", -1);
    c.endSizeVar = d.getFloat("finishParticleSizeVariance");
    c.startColor = readColor(d, "startColor");
    c.startColorVar = readColor(d, "startColorVariance");
    c.endColor = readColor(d, "finishColor");
    c.endColorVar = readColor(d, "finishColorVariance");
    c.startSpin = d.getFloat("rotationStart");
    c.startSpinVar = d.getFloat("rotationStartVariance");
    c.endSpin = d.getFloat("rotationEnd");
    c.endSpinVar = d.getFloat("rotationEndVariance");
    c.sourcePosVar =
        Vec2(d.getFloat("sourcePositionVariancex"), d.getFloat("sourcePositionVariancey"));
    c.maxRadius = d.getFloat("maxRadius");
    c.maxRadiusVar = d.getFloat("maxRadiusVariance");
    c.minRadius = d.getFloat("minRadius");
    c.rotatePerSecond = d.getFloat("rotatePerSecond");
    c.rotatePerSecondVar = d.getFloat("rotatePerSecondVariance");
    m_blend = BlendFunc{
        toFactor(d.getInt("blendFuncSource", 0x0302), BlendFactor::SrcAlpha),
        toFactor(d.getInt("blendFuncDestination", 0x0303), BlendFactor::OneMinusSrcAlpha)};
    // Worked out again because the lifespan has only now been read from the file. With a lifespan
    // of 0 the count itself serves as the rate per second, which avoids a division by zero.
    m_emissionRate = c.life > 0 ? float(m_totalParticles) / c.life : float(m_totalParticles);
    setPosition(Vec2(d.getFloat("sourcePositionx"), d.getFloat("sourcePositiony")));

    Texture2D* texture = loadParticleTexture(d, path);
    if (!texture) {
        return false;
    }
    setTexture(texture);
    return true;
}

// The system holds one reference to its texture, given back here or in the destructor. Null is
// accepted and just drops the current one.
void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == m_texture) {
        return;
    }
    if (texture) {
        texture->retain();
    }
    if (m_texture) {
        m_texture->release();
    }
    m_texture = texture;
}

// Turning additive off selects premultiplied alpha blending; it does not bring back the factors
// read from a file.
void ParticleSystem::setBlendAdditive(bool additive) {
    m_blend = additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED;
}

// Ends emission only: living particles go on moving and fading in update until their time runs
// out.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0;
}

// Restarts emission from time zero and drops the living particles at once, unlike stopSystem.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The point a particle's birth is measured from: the emitter's world position for Free, its
// position in the parent for Relative, and zero for Grouped. emit stores it and particleCentre
// undoes it, so both must use the same space.
Vec2 ParticleSystem::emitterReference() const {
    switch (m_positionType) {
        case PositionType::Free:
            return convertToWorldSpace(Vec2());
        case PositionType::Relative:
            return m_position;
        case PositionType::Grouped:
            break;
    }
    return Vec2();
}

void ParticleSystem::emit() {
    const Config& c = m_config;
    // Zeroed first, so the fields of the mode not in use, and the size change when no end size is
    // set, stay 0.
    Particle p{};
    p.timeToLive = std::max(0.0f, vary(c.life, c.lifeVar));
    p.pos = Vec2(c.sourcePosVar.x * randomMinus1To1(), c.sourcePosVar.y * randomMinus1To1());
    p.start = emitterReference();

    Color4F start(clamp01(vary(c.startColor.r, c.startColorVar.r)),
                  clamp01(vary(c.startColor.g, c.startColorVar.g)),
                  clamp01(vary(c.startColor.b, c.startColorVar.b)),
                  clamp01(vary(c.startColor.a, c.startColorVar.a)));
    Color4F end(
        clamp01(vary(c.endColor.r, c.endColorVar.r)), clamp01(vary(c.endColor.g, c.endColorVar.g)),
        clamp01(vary(c.endColor.b, c.endColorVar.b)), clamp01(vary(c.endColor.a, c.endColorVar.a)));
    // Deltas are per second, so each is the whole change divided by the lifetime: alpha going from
    // 1 to 0 over 2 seconds changes by -0.5 a second. A lifetime of 0 is replaced by 1 for the
    // division alone; such a particle is dropped in the same update.
    float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life,
                           (end.b - start.b) / life, (end.a - start.a) / life);

    float startSize = std::max(0.0f, vary(c.startSize, c.startSizeVar));
    p.size = startSize;
    // A finishing size of -1 keeps the starting size.
    if (c.endSize != -1) {
        float endSize = std::max(0.0f, vary(c.endSize, c.endSizeVar));
        p.deltaSize = (endSize - startSize) / life;
    }
    float startSpin = vary(c.startSpin, c.startSpinVar);
    float endSpin = vary(c.endSpin, c.endSpinVar);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    float angle = vary(c.angle, c.angleVar) * kDegToRad;
    if (c.mode == Mode::Gravity) {
        float speed = vary(c.speed, c.speedVar);
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = vary(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
    } else {
        // Radius mode: particles start on the outer circle and spiral to the inner one.
        float startRadius = vary(c.maxRadius, c.maxRadiusVar);
        p.radius = startRadius;
        // Going from radius 100 to 20 in 4 seconds gives -20 a second. The inner radius has no
        // variance, so particles close in on the same circle.
        p.deltaRadius = (c.minRadius - startRadius) / life;
        p.angle = angle;
        // Converted here, so the stored rate is in radians per second and advance can add it
        // directly to the angle.
        p.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVar) * kDegToRad;
    }
    m_particles.push_back(p);
}

void ParticleSystem::advance(Particle& p, float dt) const {
    if (m_config.mode == Mode::Gravity) {
        Vec2 radial;
        float len = p.pos.length();
        // A particle exactly on its emission point has no outward direction. The vector then stays
        // zero and gravity alone accelerates it, instead of a division by zero.
        if (len > 0) {
            radial = p.pos * (1.0f / len);
        }
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_config.gravity;
        // Velocity is updated before position, so this step's acceleration already affects this
        // step's movement.
        p.dir = p.dir + accel * dt;
        p.pos = p.pos + p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // The offset is rebuilt from angle and radius each step, replacing the one chosen in emit.
        // Both terms are negated, so angle 0 lies to the left of the centre.
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    // Size is held at 0 here because a negative one would mirror the quad; colours may drift out
    // of range and are clamped in draw.
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (m_active && m_emissionRate > 0) {
        // Seconds between two particles, not particles per second: an emission rate of 50 gives
        // 0.02.
        float rate = 1.0f / m_emissionRate;
        // Time is not saved up while the system is full; otherwise a burst would follow as soon as
        // places came free.
        if (m_particles.size() < m_totalParticles) {
            m_emitCounter += dt;
        }
        // The remainder carries over to the next frame. With 0.05 on the counter and an interval
        // of 0.02, two particles come out and 0.01 is kept.
        while (m_particles.size() < m_totalParticles && m_emitCounter > rate) {
            emit();
            m_emitCounter -= rate;
        }
        m_elapsed += dt;
        if (m_duration != -1 && m_duration < m_elapsed) {
            stopSystem();
        }
    }
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt);
            ++i;
        } else {
            // The last particle fills the gap, so removal costs the same at any place but the
            // order is not kept. The index stays put because the particle moved in has not been
            // aged yet.
            p = m_particles.back();
            m_particles.pop_back();
        }
    }
    if (!m_active && m_particles.empty() && m_autoRemove && m_parent) {
        // Nothing may touch this object after the call: the parent held the last reference.
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

// The result is in the node's own coordinates, as used by draw. An index past the living particles
// makes at() throw.
Vec2 ParticleSystem::getParticlePosition(unsigned i) const {
    return particleCentre(m_particles.at(i), worldToNodeTransform(), emitterReference());
}

Vec2 ParticleSystem::particleCentre(const Particle& p, const AffineTransform& worldToNode,
                                    const Vec2& reference) const {
    switch (m_positionType) {
        case PositionType::Free:
            // Where it was emitted in the world, seen from where the emitter is now.
            return p.pos + worldToNode.apply(p.start);
        case PositionType::Relative:
            // If the emitter was at x 100 at birth and is at 130 now, the shift is -30, so the
            // particle stays where it was in the parent.
            return p.pos + (p.start - reference);
        case PositionType::Grouped:
            break;
    }
    return p.pos;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_particles.empty()) {
        return;
    }
    Vec2 reference = emitterReference();
    AffineTransform worldToNode = worldToNodeTransform();
    // Textures and vertex colours are premultiplied, so a file's "source alpha" factor is
    // already applied to the colour.
    BlendFunc blend = m_blend;
    if (blend.src == BlendFactor::SrcAlpha) {
        blend.src = BlendFactor::One;
    }
    // The node's opacity scales every particle's alpha, and through premultiplication its colour
    // too.
    float opacity = m_displayedOpacity / 255.0f;
    m_vertices.clear();
    m_indices.clear();
    // Sends the quads gathered so far and empties both lists; their memory is kept for the next
    // group.
    auto flushQuads = [&]() {
        if (!m_vertices.empty()) {
            renderer.drawTriangles(m_texture, m_vertices.data(), int(m_vertices.size()),
                                   m_indices.data(), int(m_indices.size()), blend);
            m_vertices.clear();
            m_indices.clear();
        }
    };
    for (const Particle& p : m_particles) {
        // Free and relative particles stay where they were emitted when the emitter moves.
        Vec2 centre = particleCentre(p, worldToNode, reference);
        float half = p.size / 2;
        float a = clamp01(p.color.a) * opacity;
        // Premultiplied and rounded to the nearest byte: red 1 with alpha 0.5 at full opacity
        // gives 127.5 + 0.5, so 128.
        Color4B color(uint8_t(clamp01(p.color.r) * a * 255 + 0.5f),
                      uint8_t(clamp01(p.color.g) * a * 255 + 0.5f),
                      uint8_t(clamp01(p.color.b) * a * 255 + 0.5f), uint8_t(a * 255 + 0.5f));
        float r = -p.rotation * kDegToRad;  // clockwise degrees
        float cr = std::cos(r), sr = std::sin(r);
        // Corner order is bottom-left, bottom-right, top-left, top-right. The texture's v runs
        // downwards, so the bottom corners take v = 1.
        const Vec2 corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        // The flush below keeps this within 16 bits: the last quad of a full group starts at 65528
        // and its highest index is 65531.
        auto base = uint16_t(m_vertices.size());
        for (int k = 0; k < 4; ++k) {
            Vec2 local(centre.x + corners[k].x * cr - corners[k].y * sr,
                       centre.y + corners[k].x * sr + corners[k].y * cr);
            Vec2 w = nodeToWorld.apply(local);
            m_vertices.push_back(Vertex{w.x, w.y, uv[k].x, uv[k].y, color});
        }
        // Two triangles, 0-1-2 and 1-3-2, share the diagonal from bottom-right to top-left.
        const uint16_t quad[6] = {base,
                                  uint16_t(base + 1),
                                  uint16_t(base + 2),
                                  uint16_t(base + 1),
                                  uint16_t(base + 3),
                                  uint16_t(base + 2)};
        m_indices.insert(m_indices.end(), quad, quad + 6);
        if (m_vertices.size() >= kQuadsPerDraw * 4) {
            flushQuads();
        }
    }
    flushQuads();
}

// --- ParticleBatchNode ---

ParticleBatchNode* ParticleBatchNode::create(const std::string& textureFile, unsigned capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        KITE_ERROR("particle batch: texture \"%s\" not found", textureFile.c_str());
        return nullptr;
    }
    auto* batch = new ParticleBatchNode();
    if (!batch->init()) {
        delete batch;
        return nullptr;
    }
    // Retained only once init has succeeded, so the failure path above has no reference to give
    // back.
    texture->retain();
    batch->m_texture = texture;
    // The capacity is a hint: the batch holds as many systems as are added.
    batch->m_children.reserve(capacity);
    batch->autorelease();
    return batch;
}

ParticleBatchNode::~ParticleBatchNode() {
    if (m_texture) {
        m_texture->release();
    }
}

// A particle system loses the texture it loaded and takes the batch's. Systems still draw
// themselves, but with a shared texture and equal blending a renderer can join their triangles.
// Other nodes are added unchanged.
void ParticleBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (auto* system = dynamic_cast<ParticleSystem*>(child)) {
        system->setTexture(m_texture);
    }
    Node::addChild(child, zOrder, tag);
}

}  // namespace kite
