#pragma once
#include <QByteArray>
#include <QList>
#include <QStringList>

namespace ksr {

class PlayerCommands;

// Adds each path (absolute, local) to the playlist as the command line does; an argument that
// adds nothing gets one report. Unless enqueue, the first entry added then starts as a
// double-click on its row starts it, once the caller's turn is over (a hand-over is answered
// before the track opens).
QStringList TakeArguments(PlayerCommands& player, const QList<QByteArray>& paths, bool enqueue);

}  // namespace ksr
