#pragma once
// Member call-backs. A call-back is a target object plus a pointer to one of its member
// functions, stored as a pointer to a member of Ref so that it can be compared (unschedule,
// remove observer) and called without knowing the target's class. `kite::sel(&Class::method)`
// makes one; the method's signature picks the kind.
#include "kite/Ref.h"

namespace kite {

class Node;

using SEL_SCHEDULE = void (Ref::*)(float);           ///< timers: receives dt
using SEL_CallFunc = void (Ref::*)();                ///< action call-back
using SEL_CallFuncN = void (Ref::*)(Node*);          ///< action call-back with the node
using SEL_CallFuncND = void (Ref::*)(Node*, void*);  ///< with the node and a datum
using SEL_CallFuncO = void (Ref::*)(Ref*);           ///< notification: the posted object
using SEL_MenuHandler = void (Ref::*)(Ref*);         ///< menu: the activated item

template <class T>
constexpr SEL_SCHEDULE sel(void (T::*fn)(float)) {
    return static_cast<SEL_SCHEDULE>(fn);
}
template <class T>
constexpr SEL_CallFunc sel(void (T::*fn)()) {
    return static_cast<SEL_CallFunc>(fn);
}
template <class T>
constexpr SEL_CallFuncN sel(void (T::*fn)(Node*)) {
    return static_cast<SEL_CallFuncN>(fn);
}
template <class T>
constexpr SEL_CallFuncND sel(void (T::*fn)(Node*, void*)) {
    return static_cast<SEL_CallFuncND>(fn);
}
template <class T>
constexpr SEL_CallFuncO sel(void (T::*fn)(Ref*)) {
    return static_cast<SEL_CallFuncO>(fn);
}

}  // namespace kite
