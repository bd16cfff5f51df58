#pragma once
// Nodes made again and again (a shot, a floating number, a short effect) kept for reuse. The
// pool holds a reference to every node it keeps and hands one out again only once nothing else
// has it: no parent, no other owner, no action or timer on it. Whoever takes a node sets again
// every property it changes on the nodes of that pool.
#include <cstddef>
#include <vector>

#include "kite/Node.h"
#include "kite/Ref.h"

namespace kite {

class NodePoolBase {
public:
    /// Whether nothing but a pool has the node.
    static bool isFree(const Node& node);
    size_t size() const { return m_nodes.size(); }

protected:
    Node* takeNode();
    void keepNode(Node* node);

private:
    std::vector<RefPtr<Node>> m_nodes;
    size_t m_next = 0;  // where the next look starts: the longest-free nodes come first
};

template <class T>
class NodePool : public NodePoolBase {
public:
    /// A kept node that is free again, or null (then make one and keep() it).
    T* take() { return static_cast<T*>(takeNode()); }
    /// Keeps a node for later take()s.
    void keep(T* node) { keepNode(node); }
};

}  // namespace kite
