#pragma once
// Track starts one after another, as a flood of desktop open requests hands them to the media
// device: each round is what the player's start of a track does to it.
#include <QByteArray>

#include "media/media_device.h"

namespace ksr::test {

// Starts `file` on the device `rounds` times, the next start coming after a random pause of up to
// pauseMs (events running), so that the teardowns meet the pipelines at every stage of starting;
// stops early after `seconds`. A start that finds no sound output plays on without, as the player
// does. Returns the rounds run.
int StartTracksInABurst(MediaDevice& device, const QByteArray& file, int rounds, int pauseMs, double seconds);

}  // namespace ksr::test
