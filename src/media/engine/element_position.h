#pragma once
#include <optional>

namespace ksr {

// What the engine says of where a playing pipeline stands.
class PositionSource {
public:
    virtual ~PositionSource() = default;
    // Nothing when the engine cannot say now.
    virtual std::optional<int> PositionMs() = 0;
    // True while requests handed over are not yet done, or a seek has not yet landed: until
    // then the engine's answer is of the place it left.
    virtual bool Settling() = 0;
};

// Where the open element stands (ms, within 0 ... its length). Requests set it; while the
// element plays it follows the engine, and only moves on: an answer that lands behind the last
// one (the output catching up after a stall) keeps the last.
class ElementPosition {
public:
    int At() const { return at_; }
    void Set(int ms) { at_ = ms; }
    // While the next element is on its way to the output: how much of this one is still to be
    // heard (-1: nothing on its way). The position is then the length less that.
    void SetTurnRemaining(int ms) { turnRemainingMs_ = ms; }
    // Playing: the place now, from the engine (may be null: no pipeline) unless a seek is still
    // waiting to be handed to it.
    int Follow(PositionSource* engine, int lengthMs, bool seekWaiting);

private:
    int at_ = 0;
    int turnRemainingMs_ = -1;
};

}  // namespace ksr
