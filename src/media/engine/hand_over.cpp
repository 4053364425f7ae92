/*
 * Applies the hand-over's transition table to a state owned by the caller; nothing here locks, so
 * threads sharing that state must serialise the check and the write themselves.
 */
#include "media/engine/hand_over.h"

#include <cstdio>

namespace ksr {

namespace {

const char* Name(HandOver state) {
    switch (state) {
        case HandOver::Idle: return "idle";
        case HandOver::Armed: return "armed";
        case HandOver::Unwanted: return "unwanted";
        case HandOver::Switching: return "switching";
        case HandOver::Refused: return "refused";
        case HandOver::Switched: return "switched";
        case HandOver::Standby: return "standby";
        case HandOver::RunningAhead: return "running ahead";
    }
    return "?";
}

// No state lists itself, so repeating a move is refused, and so is skipping one: Armed reaches
// Switched only through Switching.
bool MayMove(HandOver from, HandOver to) {
    using H = HandOver;
    switch (from) {
        case H::Idle: return to == H::Armed;
        case H::Armed: return to == H::Unwanted || to == H::Switching;
        case H::Unwanted: return to == H::Refused;
        case H::Switching: return to == H::Switched || to == H::Refused;
        case H::Switched: return to == H::Standby;
        case H::Standby: return to == H::RunningAhead;
        case H::RunningAhead: return to == H::Idle;
        // A dead end for moves: only the reset that comes with the pipeline's end leaves it.
        case H::Refused: return false;
    }
    return false;
}

}  // namespace

bool MakeMove(HandOver& state, HandOver to) {
    if (!MayMove(state, to)) {
        std::fprintf(stderr, "media engine: hand-over from %s to %s refused\n", Name(state), Name(to));
        return false;
    }
    state = to;
    return true;
}

}  // namespace ksr
