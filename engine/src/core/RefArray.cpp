/*
 * Keeps an ordered list that holds one reference per entry, so an object added twice is retained
 * twice and needs two removals. Changes to the list bump a version counter, and removals take the
 * entry out before releasing it.
 */
#include "kite/RefArray.h"

#include <algorithm>

namespace kite {

RefArray* RefArray::create() {
    auto* a = new RefArray();
    a->autorelease();
    return a;
}

RefArray::~RefArray() {
    removeAllObjects();
}

void RefArray::addObject(Ref* obj) {
    if (!obj)
        return;
    obj->retain();
    m_items.push_back(obj);
    ++m_version;
}

void RefArray::removeObject(Ref* obj) {
    auto it = std::find(m_items.begin(), m_items.end(), obj);
    if (it == m_items.end())
        return;
    m_items.erase(it);
    ++m_version;
    obj->release();  // after the erase: the destructor may walk this array
}

void RefArray::removeObjectAtIndex(unsigned index) {
    if (index >= m_items.size())
        return;
    Ref* obj = m_items[index];
    m_items.erase(m_items.begin() + index);
    ++m_version;
    obj->release();
}

void RefArray::removeAllObjects() {
    // Swapping the list out first leaves this array empty while the releases run, so a destructor
    // that adds or removes objects here cannot disturb the loop.
    std::vector<Ref*> items;
    items.swap(m_items);
    ++m_version;
    for (Ref* obj : items)
        obj->release();
}

bool RefArray::containsObject(const Ref* obj) const {
    return indexOfObject(obj) >= 0;
}

int RefArray::indexOfObject(const Ref* obj) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] == obj)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace kite
