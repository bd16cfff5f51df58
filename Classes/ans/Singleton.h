#pragma once
// Lazily made singletons. The instance is created by the first instance() call and never
// released by reference counting: the application's shutdown deletes each one in a fixed
// order and puts its pointer back to null.
#include "kite/Ref.h"

namespace ans {

/// The base of singletons that are not engine objects.
class SingletonBase {
public:
    virtual ~SingletonBase() = default;
};

/// `Base` is the engine's reference-counted object class unless SingletonBase is named.
template <class T, class Base = kite::Ref>
class Singleton : public Base {
public:
    /// The instance, made on first use.
    static T* instance() {
        if (!sm_pInst)
            sm_pInst = new T();
        return sm_pInst;
    }
    /// The instance if it has been made, without making it (destructors use this, so that a
    /// late clean-up never brings a blank instance back to life).
    static T* instanceIfAny() { return sm_pInst; }
    /// Deletes the instance and clears the pointer; a singleton never made is skipped.
    static void destroyInstance() {
        T* inst = sm_pInst;
        if (!inst)
            return;
        delete inst;
        sm_pInst = nullptr;
    }

protected:
    Singleton() = default;
    ~Singleton() override = default;

private:
    static inline T* sm_pInst = nullptr;
};

}  // namespace ans
