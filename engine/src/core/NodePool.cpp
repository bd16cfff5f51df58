#include "kite/NodePool.h"

#include <algorithm>

#include "kite/Director.h"
#include "kite/Scheduler.h"

namespace kite {

namespace {
// Nodes looked at per take(): nodes come back about in the order they went out, so the ones
// after the last taken are the likeliest free; a pool whose next few are all busy grows
// instead of walking every node on every take.
constexpr size_t kLooksPerTake = 8;
}  // namespace

bool NodePoolBase::isFree(const Node& node) {
    return node.getReferenceCount() == 1 && !node.getParent() &&
           node.getNumberOfRunningActions() == 0 &&
           !Director::getInstance()->getScheduler()->hasTimers(&node);
}

Node* NodePoolBase::takeNode() {
    const size_t n = m_nodes.size();
    for (size_t look = 0; look < std::min(n, kLooksPerTake); ++look) {
        if (m_next >= n)
            m_next = 0;
        Node* node = m_nodes[m_next++].get();
        if (isFree(*node))
            return node;
    }
    return nullptr;
}

void NodePoolBase::keepNode(Node* node) {
    if (node)
        m_nodes.emplace_back(node);
}

}  // namespace kite
