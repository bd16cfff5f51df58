#pragma once
namespace kite {

/// Something that takes the Back (and Menu) key.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace kite
