#pragma once
// Particle systems from particle plist files (gravity and radius modes, colours and sizes
// with variances, blend functions, texture by file name or embedded data). Emission rate =
// max particles / life span. With auto-remove on, a finished system (emission ended and the
// last particle dead) removes itself from its parent. Invisible systems keep simulating.
#include <string>
#include <vector>

#include "kite/Node.h"
#include "kite/Renderer.h"

namespace kite {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class Mode { Gravity, Radius };
    enum class PositionType { Free, Relative, Grouped };
    /// Loads a particle plist; null (logged) when missing or malformed.
    static ParticleSystem* create(const std::string& plistFile);
    /// An empty gravity-mode system for `count` particles, configured by code.
    static ParticleSystem* createWithTotalParticles(unsigned count);
    ~ParticleSystem() override;
    bool initWithFile(const std::string& plistFile);
    bool initWithTotalParticles(unsigned count);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    /// Seconds of emission; -1 = endless.
    void setDuration(float d) { m_duration = d; }
    float getDuration() const { return m_duration; }
    /// Stops emitting; live particles finish.
    void stopSystem();
    /// Starts emitting again from the beginning.
    void resetSystem();
    bool isActive() const { return m_active; }
    void setAutoRemoveOnFinish(bool on) { m_autoRemove = on; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    unsigned getParticleCount() const { return unsigned(m_particles.size()); }
    /// Node-space centre of live particle i (tests and tools).
    Vec2 getParticlePosition(unsigned i) const;
    /// Current size of live particle i.
    float getParticleSize(unsigned i) const { return m_particles.at(i).size; }
    unsigned getTotalParticles() const { return m_totalParticles; }
    void setTotalParticles(unsigned n) { m_totalParticles = n; }
    void setEmissionRate(float r) { m_emissionRate = r; }
    float getEmissionRate() const { return m_emissionRate; }
    void setPositionType(PositionType t) { m_positionType = t; }
    void setBlendFunc(const BlendFunc& b) { m_blend = b; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    void setBlendAdditive(bool additive);
    Mode getEmitterMode() const { return m_config.mode; }
    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    /// The emitter's parameters as read from the file.
    struct Config {
        Mode mode = Mode::Gravity;
        float angle = 0, angleVar = 0, speed = 0, speedVar = 0;
        Vec2 gravity, sourcePosVar;
        float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        float life = 1, lifeVar = 0;
        float startSize = 10, startSizeVar = 0, endSize = -1, endSizeVar = 0;  // -1 = start
        Color4F startColor, startColorVar, endColor, endColorVar;
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
        float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, rotatePerSecond = 0,
              rotatePerSecondVar = 0;
    };
    Config& config() { return m_config; }

private:
    struct Particle {
        Vec2 pos, start, dir;
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation, timeToLive;
    };
    void emit();
    void advance(Particle& p, float dt) const;
    /// Where the emitter is, in the space its position type keeps particles in.
    Vec2 emitterReference() const;
    Vec2 particleCentre(const Particle& p, const AffineTransform& worldToNode,
                        const Vec2& reference) const;
    Config m_config;
    std::vector<Particle> m_particles;
    std::vector<Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
    Texture2D* m_texture = nullptr;
    float m_duration = -1, m_elapsed = 0, m_emitCounter = 0, m_emissionRate = 0;
    unsigned m_totalParticles = 0;
    bool m_active = true, m_autoRemove = false;
    PositionType m_positionType = PositionType::Free;
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

/// A grouping node for particle systems that share one texture. The capacity is a hint.
class ParticleBatchNode : public Node {
public:
    static ParticleBatchNode* create(const std::string& textureFile, unsigned capacity = 500);
    ~ParticleBatchNode() override;
    Texture2D* getTexture() const { return m_texture; }
    /// Children take the batch's texture.
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;

private:
    Texture2D* m_texture = nullptr;
};

}  // namespace kite
