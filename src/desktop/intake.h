#pragma once
#include <QByteArray>
#include <QList>
#include <QStringList>

namespace ksr {

class PlayerCommands;

// Adds what one path (absolute, local) names to the playlist as the command line does; a path
// that adds nothing gets one report. Returns the number of entries added.
int TakeArgument(PlayerCommands& player, QByteArray path, QStringList& reports);

// Adds each path as TakeArgument does. Unless enqueue, the first entry added then starts as a
// double-click on its row starts it, once the caller's turn is over (a hand-over is answered
// before the track opens).
QStringList TakeArguments(PlayerCommands& player, const QList<QByteArray>& paths, bool enqueue);

}  // namespace ksr
