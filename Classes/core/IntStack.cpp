/*
 * Stores the stages as ints in an array allocated once. m_top is both the number of entries and
 * the index of the next free slot, so it stays between 0 and m_capacity.
 */
#include "core/IntStack.h"

// A capacity of 0 or less gives a stack that refuses every push.
IntStack::IntStack(int capacity)
    : m_items(new int[capacity > 0 ? capacity : 1]), m_capacity(capacity > 0 ? capacity : 0) {}

IntStack::~IntStack() {
    delete[] m_items;
}

bool IntStack::push(LayerStage stage) {
    if (m_top == m_capacity)
        return false;
    m_items[m_top++] = stage;
    return true;
}

bool IntStack::pop() {
    if (m_top == 0)
        return false;
    --m_top;
    return true;
}

bool IntStack::pop(LayerStage& stage) {
    if (m_top == 0)
        return false;
    stage = static_cast<LayerStage>(m_items[--m_top]);
    return true;
}

bool IntStack::getStackTop(LayerStage& stage) const {
    if (m_top == 0)
        return false;
    stage = static_cast<LayerStage>(m_items[m_top - 1]);
    return true;
}
