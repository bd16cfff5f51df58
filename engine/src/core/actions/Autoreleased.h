#pragma once
// The last step of every action's create(): the new action handed back autoreleased, so the
// node that runs it holds the only lasting reference.
namespace kite {

template <class T>
T* autoreleased(T* obj) {
    obj->autorelease();
    return obj;
}

}  // namespace kite
