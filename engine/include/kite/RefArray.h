#pragma once
// A retained array of objects. Walk it from the last element to the first, re-checking
// count() each step, so that an element may remove itself (or others) during the walk.
#include <cstdint>
#include <vector>

#include "kite/Ref.h"

namespace kite {

/// An array that holds one reference to each element.
class RefArray : public Ref {
public:
    /// An empty, auto-released array.
    static RefArray* create();
    /// Makes a non-auto-released array (for fields owned by value semantics).
    RefArray() = default;
    ~RefArray() override;
    /// Appends an object (retained).
    void addObject(Ref* obj);
    /// Removes the first occurrence; no-op when absent.
    void removeObject(Ref* obj);
    /// Removes the element at an index (no-op past the end).
    void removeObjectAtIndex(unsigned index);
    /// Removes (and releases) every element.
    void removeAllObjects();
    Ref* objectAtIndex(unsigned index) const { return m_items[index]; }
    Ref* lastObject() const { return m_items.empty() ? nullptr : m_items.back(); }
    unsigned count() const { return static_cast<unsigned>(m_items.size()); }
    /// Whether the object is in the array.
    bool containsObject(const Ref* obj) const;
    /// The first index of the object, or -1.
    int indexOfObject(const Ref* obj) const;
    template <class T>
    T* at(unsigned index) const {
        return static_cast<T*>(m_items[index]);
    }
    /// Counts the changes to the array's contents, so that something derived from them can
    /// tell cheaply whether it is still current.
    uint64_t version() const { return m_version; }

private:
    std::vector<Ref*> m_items;
    uint64_t m_version = 0;
};

}  // namespace kite
