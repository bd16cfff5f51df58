#pragma once
// The run's objects that come by the dozen every second and are used again instead of being
// made anew: the floating numbers of score and coins, the craft's shots and the short particle
// effects. The registry keeps them for the whole session, so a new run starts with them at hand;
// a node is handed out again only once nothing else holds it (kite::NodePool), and whoever
// takes one sets again everything that differs from one use to the next.
#include <string>
#include <vector>

#include "kite/NodePool.h"

namespace kite {
class LabelAtlas;
class ParticleSystem;
class Sprite;
}  // namespace kite

struct RunPools {
    /// The systems made from one particle file, and the file's own emission time (a user may
    /// shorten it on the one it takes).
    struct Effects {
        std::string file;
        float duration = -1;
        kite::NodePool<kite::ParticleSystem> systems;
    };

    kite::NodePool<kite::LabelAtlas> floatingNumbers;
    kite::NodePool<kite::Sprite> bullets;

    /// The pool of a particle file, made on its first use (a run uses a handful of files).
    Effects& effectsOf(const char* file) {
        for (Effects& e : m_effects) {
            if (e.file == file)
                return e;
        }
        m_effects.emplace_back();
        m_effects.back().file = file;
        return m_effects.back();
    }

private:
    std::vector<Effects> m_effects;
};
