#pragma once
// Something that takes touches from the touch dispatcher.
namespace kite {

class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    /// Return true to claim the touch: only claimers get its moves and end.
    virtual bool touchBegan(Touch* /*touch*/) { return false; }
    virtual void touchMoved(Touch* /*touch*/) {}
    virtual void touchEnded(Touch* /*touch*/) {}
    virtual void touchCancelled(Touch* /*touch*/) {}
};

}  // namespace kite
