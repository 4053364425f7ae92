/*
 * Declares the adaptors through which QtDBus exposes the player on the bus: the class info names
 * each interface, the properties are read through their getters, and the public slots become its
 * methods. Both adaptors are children of one Mpris object and reach the player through it, holding
 * no playback state themselves. Fixed capabilities are answered inline, the rest by asking the
 * player. Changes are announced by the owner, so a new property that can change also needs a place
 * in what the owner compares.
 */
#pragma once
// The two MPRIS 2 interfaces on the player's object: what a caller on the bus may read and ask.
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include "desktop/mpris.h"

namespace ksr {

// Clients look for the player at exactly this path and under the interface name below, so neither
// is free to change.
inline constexpr char kMprisObjectPath[] = "/org/mpris/MediaPlayer2";
// The same name is spelled out in the class info of MprisPlayerAdaptor, where moc needs a literal;
// the two must agree.
inline constexpr char kMprisPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

// Files named by a file: URI join the playlist through the owner's requests, the first started
// unless enqueued; anything else is refused with an error reply to message.
void TakeUri(Mpris* owner, const QString& uri, const QDBusMessage& message, bool enqueue);

class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool Fullscreen READ Fullscreen)
    Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    // The owner is also the QObject parent: that attaches the adaptor to the exported object and
    // has it deleted along with the owner.
    explicit MprisRootAdaptor(Mpris* owner);
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool Fullscreen() const { return false; }
    bool CanSetFullscreen() const { return false; }
    bool HasTrackList() const;
    QString Identity() const { return QStringLiteral("ksr3.1"); }
    QString DesktopEntry() const { return QString::fromLatin1(kDesktopEntryId); }
    // TakeUri refuses every other scheme, so the two have to be changed together.
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    // The ksr:: is needed: without it the name would find this member itself and the call would
    // recurse without end.
    QStringList SupportedMimeTypes() const { return ksr::SupportedMimeTypes(); }

public slots:
    void Raise();
    void Quit();

private:
    Mpris* owner_;
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
public:
    explicit MprisPlayerAdaptor(Mpris* owner);
    QString PlaybackStatus() const;
    // Also read as MinimumRate and MaximumRate, so the range offered is the single value 1.0.
    double Rate() const { return 1.0; }
    void SetRate(double) {}  // one speed only
    QVariantMap Metadata() const;
    double Volume() const;
    void SetVolume(double volume);
    // In microseconds, while the player counts milliseconds. The owner's snapshot holds no
    // position, so ordinary progress is not announced and callers read it here.
    qlonglong Position() const;
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;
    bool CanControl() const { return true; }
    QString LoopStatus() const;
    void SetLoopStatus(const QString& name);  // a name that is none of the three changes nothing
    bool Shuffle() const;
    void SetShuffle(bool on);

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offsetUs);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs);
    // QtDBus fills in the trailing message itself; on the bus the method takes only the string.
    // TakeUri needs it to answer with an error.
    void OpenUri(const QString& uri, const QDBusMessage& message);

signals:
    // Declared so that introspection lists it; the seeking methods announce through the owner's
    // AnnounceSeek.
    void Seeked(qlonglong positionUs);

private:
    // Not const in its result, because the player's reading methods are not const either. The
    // owner must have a player, as the pointer is not checked.
    PlayerCommands& player() const { return *owner_->player(); }
    Mpris* owner_;
};

}  // namespace ksr
