#pragma once
// Media controls of the desktop (media keys, applets, playerctl) through MPRIS 2 on the session
// bus: the object org.mpris.MediaPlayer2 and its Player interface hang on, over the player's
// commands.
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "desktop/player_commands.h"
#include "platform/controls.h"

class QDBusConnection;

namespace ksr {

class RequestQueue;

inline constexpr char kDesktopEntryId[] = "org.ksr3_1.ksr";
// The media types the player opens, as its desktop entry lists them.
QStringList SupportedMimeTypes();

// The object at /org/mpris/MediaPlayer2; it watches the player and announces changes of status,
// track, volume and what can be done.
class Mpris : public QObject {
    Q_OBJECT
public:
    // Files opened through the bus join the playlist through requests, beside a second launch's.
    Mpris(PlayerCommands* player, RequestQueue* requests, QObject* parent = nullptr);
    // Exports the object and takes org.mpris.MediaPlayer2.ksr3_1 (or an instance name of its
    // own when another player holds it), and takes them again should the bus connection be
    // made again. False, with a line on standard error, when they cannot be had.
    bool Publish();

    PlayerCommands* player() const { return player_; }
    RequestQueue& requests() const { return *requests_; }
    QVariantMap Metadata() const;
    QString Status() const;
    // Looks at the player now and announces what changed (after every method, and on a timer).
    void Check();
    void AnnounceSeek(qint64 positionUs);
    // Runs a method's action once the call has been answered: a handler may show a modal report,
    // and the caller (a media key, an applet) must not wait for the user to close it.
    void Later(std::function<void()> action);
    // A signal from the player's object.
    void Send(const QString& interface, const QString& member, const QVariantList& arguments);

private:
    struct Snapshot {
        QString status;
        QVariantMap metadata;
        double volume = -1;
        QString loop;
        bool shuffle = false;
        bool canGoNext = false, canGoPrevious = false, canPlay = false, canPause = false, canSeek = false;
    };
    bool Claim(QDBusConnection& bus);
    Snapshot Take() const;
    void DetectJump();

    PlayerCommands* player_;
    RequestQueue* requests_;
    // On the window's clock: at its pace, so an idle player is not woken four times a second.
    TTimer* watch_;
    Snapshot last_;
    bool announced_ = false;
    QString service_;
    QByteArray lastPath_;
    qint64 lastPositionMs_ = -1;
    QElapsedTimer sinceLast_;
};

}  // namespace ksr
