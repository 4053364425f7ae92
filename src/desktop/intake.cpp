/*
 * Feeds paths to the playlist and gathers the texts for those that fail. TakeArguments remembers
 * where new entries will begin, passes the paths one by one to TakeArgument, and queues a start if
 * the total is above zero.
 */
#include "desktop/intake.h"

#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <sys/stat.h>

#include "desktop/player_commands.h"
#include "desktop/reports.h"
#include "platform/errors.h"

namespace ksr {

int TakeArgument(PlayerCommands& player, QByteArray path, QStringList& reports) {
    // GLib's clients send a path as a byte string with its terminating NUL.
    if (path.endsWith('\0')) path.chop(1);
    // Only one trailing NUL was removed, so "/a" with a terminator passes, while a NUL still
    // inside is refused below and the report shows the part before it.
    const qsizetype nul = path.indexOf('\0');
    const QString shown = ShortName(QString::fromLocal8Bit(nul < 0 ? path : path.left(nul)));
    // Paths can come from another process: only absolute ones mean what the sender meant.
    if (!path.startsWith('/') || path.contains('\0')) {
        reports << CannotOpenFileMessage(shown, QStringLiteral("Not an absolute path"));
        return 0;
    }
    struct stat st;
    if (::stat(path.constData(), &st) != 0) {
        reports << CannotOpenFileMessage(shown, SystemErrorText(errno));
        return 0;
    }
    int n = 0;
    // A KsrError turns into a report here, so the paths after this one are still tried.
    try {
        n = player.Add(path, reports);
    } catch (const KsrError& e) {
        reports << e.message();
        return 0;
    }
    if (n == 0) reports << QCoreApplication::translate("Reports", "Нечего воспроизвести в \"%1\"").arg(shown);
    return n;
}

QStringList TakeArguments(PlayerCommands& player, const QList<QByteArray>& paths, bool enqueue) {
    QStringList reports;
    // Taken before anything is added: with 5 entries present, the first new one has index 5,
    // provided Add appends.
    const int first = player.EntryCount();
    int added = 0;
    for (const QByteArray& path : paths) added += TakeArgument(player, path, reports);
    if (!enqueue && added > 0) {
        // The callback keeps this pointer until the event loop runs it, so the player has to live
        // that long; the application as context cancels the call if it is destroyed first.
        PlayerCommands* target = &player;
        QTimer::singleShot(0, QCoreApplication::instance(), [target, first] { target->StartHandedEntry(first); });
    }
    return reports;
}

}  // namespace ksr
