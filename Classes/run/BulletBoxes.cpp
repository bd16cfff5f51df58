/*
 * Answers which bullet touches a box from a cached grid. lastTouching() regathers only when the
 * array, its version or the count of watched moves differs, and take() removes the bullet just
 * found without spoiling the cache.
 */
#include "run/BulletBoxes.h"

#include "kite/Director.h"
#include "kite/Node.h"
#include "kite/RefArray.h"

namespace {
/// Square cells of about two bullets' length.
constexpr float kBulletCell = 64;
}  // namespace

bool BulletBoxes::current(const kite::RefArray& bullets) const {
    return m_array == &bullets && m_version == bullets.version() &&
           m_moves == kite::Node::watchedTransformChanges();
}

kite::Node* BulletBoxes::lastTouching(const kite::RefArray& bullets, const kite::Rect& box) {
    // A taken bullet's slot is null, so the filter passes over its box, which stays in the grid.
    if (!current(bullets))
        gather(bullets);
    // Taking bullets out keeps the others' order, so the highest place left is the last one.
    m_lastFound = m_grid.highest(box, [this](int place) { return m_bullets[size_t(place)]; });
    return m_lastFound < 0 ? nullptr : m_bullets[size_t(m_lastFound)];
}

void BulletBoxes::take(kite::RefArray& bullets, kite::Node* bullet) {
    // This must be read before the removal, which changes the version.
    const bool wasCurrent = current(bullets);
    bullets.removeObject(bullet);
    if (!wasCurrent || m_lastFound < 0 || m_bullets[size_t(m_lastFound)] != bullet)
        return;
    m_bullets[size_t(m_lastFound)] = nullptr;
    // Adopting the new version keeps the cache valid; the early return leaves it stale, so the
    // next query gathers again.
    m_version = bullets.version();
    m_lastFound = -1;
}

void BulletBoxes::gather(const kite::RefArray& bullets) {
    const kite::Size win = kite::Director::getInstance()->getWinSize();
    m_grid.reset(kite::Rect(0, 0, win.width, win.height), kBulletCell);
    m_bullets.clear();
    for (unsigned i = 0; i < bullets.count(); ++i) {
        auto* bullet = bullets.at<kite::Node>(i);
        // Watching makes the bullet's later moves count in current().
        bullet->setTransformWatched(true);
        m_grid.insert(bullet->getBoundingBox(), int(i));
        m_bullets.push_back(bullet);
    }
    m_array = &bullets;
    m_version = bullets.version();
    m_moves = kite::Node::watchedTransformChanges();
}
