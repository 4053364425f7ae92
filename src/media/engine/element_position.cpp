/*
 * Settles the position from the turn first, a pending seek second, the engine last.
 */
#include "media/engine/element_position.h"

#include <algorithm>

namespace ksr {

int ElementPosition::Follow(PositionSource* engine, int lengthMs, bool seekWaiting) {
    // Unlike the engine's answer this may step back: 5000 long with 1200 left gives 3800.
    if (turnRemainingMs_ >= 0) return at_ = std::clamp(lengthMs - turnRemainingMs_, 0, lengthMs);
    if (seekWaiting || (engine && engine->Settling())) return at_;
    if (engine) {
        if (const auto answer = engine->PositionMs()) at_ = std::max(at_, std::clamp(*answer, 0, lengthMs));
    }
    return at_;
}

}  // namespace ksr
