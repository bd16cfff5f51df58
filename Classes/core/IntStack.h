#pragma once
// A fixed-capacity stack of hub layer stages. Every operation reports whether it could be
// done; a refused one leaves the stack and its argument unchanged.
#include "core/LayerStage.h"

class IntStack {
public:
    explicit IntStack(int capacity);
    ~IntStack();
    IntStack(const IntStack&) = delete;
    IntStack& operator=(const IntStack&) = delete;

    /// False when full.
    bool push(LayerStage stage);
    /// False when empty.
    bool pop();
    /// False when empty; otherwise writes the removed stage.
    bool pop(LayerStage& stage);
    /// False when empty; otherwise writes the top stage and keeps it.
    bool getStackTop(LayerStage& stage) const;
    int size() const { return m_top; }
    int capacity() const { return m_capacity; }

private:
    int* m_items;
    int m_top = 0;
    int m_capacity;
};
