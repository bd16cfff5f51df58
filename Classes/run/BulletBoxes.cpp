#include "run/BulletBoxes.h"

#include "kite/Director.h"
#include "kite/Node.h"
#include "kite/RefArray.h"

namespace {
/// Square cells of about two bullets' length.
constexpr float kBulletCell = 64;
}  // namespace

int BulletBoxes::lastTouching(const kite::RefArray& bullets, const kite::Rect& box) {
    if (m_array != &bullets || m_version != bullets.version() ||
        m_moves != kite::Node::watchedTransformChanges())
        gather(bullets);
    return m_grid.highest(box);
}

void BulletBoxes::gather(const kite::RefArray& bullets) {
    const kite::Size win = kite::Director::getInstance()->getWinSize();
    m_grid.reset(kite::Rect(0, 0, win.width, win.height), kBulletCell);
    for (unsigned i = 0; i < bullets.count(); ++i) {
        auto* bullet = bullets.at<kite::Node>(i);
        bullet->setTransformWatched(true);
        m_grid.insert(bullet->getBoundingBox(), int(i));
    }
    m_array = &bullets;
    m_version = bullets.version();
    m_moves = kite::Node::watchedTransformChanges();
}
