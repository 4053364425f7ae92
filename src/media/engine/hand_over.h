#pragma once

namespace ksr {

// Where the hand-over from the open element to the one that follows it stands, for one pipeline.
// The engine's streaming thread makes the first moves (it takes the next element, and the next
// element's data reaches the audio output); the GUI thread makes the others. Every state goes
// back to Idle when its pipeline goes; that is a reset, not a move.
enum class HandOver {
    Idle,          // the pipeline plays its own element; the engine has taken nothing
    Armed,         // just before the end, the engine took the next element
    Unwanted,      // taken, but the player has named another since: none of it may be heard
    Switching,     // its data reaches the output; its first sound is on the way
    Refused,       // unwanted once its data reached the output: dropped, the open element ended
    Switched,      // its first sound was heard: the open element has ended, the pipeline plays on
    Standby,       // the device was closed; the pipeline waits for an Open of what it plays
    RunningAhead,  // an Open took it over: it plays, though the element reads stopped at 0
};

// Makes the move when the machine allows it; a refused one leaves the state as it was and is
// written to stderr.
bool MakeMove(HandOver& state, HandOver to);

}  // namespace ksr
