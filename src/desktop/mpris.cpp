/*
 * Publishes the player on the session bus under the MPRIS interfaces and keeps its clients
 * informed. Publish exports the object, claims a bus name, stores a first snapshot and starts a
 * timer; from then on Check compares a fresh snapshot with the last one and sends what differs.
 * The adaptors receive the bus calls: reads are answered at once from the player, while commands
 * such as Next or Raise are queued through Later, which runs Check after them. The position is
 * left out of the snapshots, so jumps are found by DetectJump or reported by the seeking commands,
 * in both cases through AnnounceSeek.
 */
#include "desktop/mpris.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <cmath>
#include <unistd.h>

#include "desktop/command_line.h"
#include "desktop/intake.h"

namespace ksr {
namespace {

const char kObjectPath[] = "/org/mpris/MediaPlayer2";
const char kServiceName[] = "org.mpris.MediaPlayer2.ksr3_1";
const char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
// Often enough that an applet follows a track change at once, far below the monitor's pace.
constexpr int kWatchIntervalMs = 250;
// A position further than this from where playing would have taken it was moved by a seek.
constexpr qint64 kJumpToleranceMs = 1500;

QString StatusName(PlaybackStatus s) {
    switch (s) {
        case PlaybackStatus::Playing: return QStringLiteral("Playing");
        case PlaybackStatus::Paused: return QStringLiteral("Paused");
        case PlaybackStatus::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

QString FileUri(const QByteArray& path) {
    const QString decoded = QFile::decodeName(path);
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(decoded)).toString(QUrl::FullyEncoded);
}

// The id holds the entry's row, so the same track gets a new id when its row number changes, and
// Check then sends new metadata.
QDBusObjectPath TrackId(const CurrentTrack& t) {
    if (!t.loaded) return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // One id per playlist entry; a track whose entry was removed keeps one of its own.
    const QString tail = t.entry >= 0 ? QString::number(t.entry) : QStringLiteral("removed");
    return QDBusObjectPath(QStringLiteral("/org/ksr3_1/ksr/entry/") + tail);
}

bool Loaded(PlayerCommands& p) { return p.Track().loaded; }

}  // namespace

QStringList SupportedMimeTypes() {
    return {QStringLiteral("audio/mpeg"),    QStringLiteral("audio/x-wav"),     QStringLiteral("audio/x-ms-wma"),
            QStringLiteral("video/x-ms-wmv"), QStringLiteral("video/x-ms-asf"), QStringLiteral("audio/midi"),
            QStringLiteral("audio/x-midi"),  QStringLiteral("audio/x-scpls")};
}

// Qt exports the adaptors found among the object's children and deletes them with it. The timer is
// only set up here; Publish starts it once a name is held.
Mpris::Mpris(PlayerCommands* player, QObject* parent) : QObject(parent), player_(player) {
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, &Mpris::Check);
}

bool Mpris::Publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    // The object is exported before a name is claimed, so a client that sees the name appear can
    // call it at once.
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), this)) return false;
    service_ = QString::fromLatin1(kServiceName);
    const auto claim = [&](const QString& name) {
        // Without queueing, a taken name is answered at once as not registered, which lets another
        // be tried; DontAllowReplacement keeps a later process from taking the name over.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> r = bus.interface()->registerService(
            name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        return r.isValid() && r.value() == QDBusConnectionInterface::ServiceRegistered;
    };
    if (!claim(service_)) {
        // A second player (--new-instance) gets a name of its own, as the interface provides.
        service_ += QStringLiteral(".instance%1").arg(::getpid());
        if (!claim(service_)) return false;
    }
    // This baseline keeps the first Check from announcing everything as changed, and announced_
    // holds Check back until it exists.
    last_ = Take();
    announced_ = true;
    sinceLast_.start();
    watch_.start();
    return true;
}

// The rules for the "can" values repeat those of the MprisPlayerAdaptor getters. Change both
// together, or a client would be told one value and read another.
Mpris::Snapshot Mpris::Take() const {
    Snapshot s;
    s.status = Status();
    s.metadata = Metadata();
    s.volume = player_->Volume();
    const CurrentTrack t = player_->Track();
    const int entries = player_->EntryCount();
    s.canGoNext = t.loaded;
    s.canGoPrevious = entries > 0;
    s.canPlay = t.loaded || entries > 0;
    s.canPause = t.loaded;
    s.canSeek = t.loaded && t.lengthMs > 0;
    return s;
}

QString Mpris::Status() const { return StatusName(player_->Status()); }

QVariantMap Mpris::Metadata() const {
    const CurrentTrack t = player_->Track();
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId(t)));
    if (!t.loaded) return m;
    // The interface counts in microseconds: 215000 ms becomes 215000000. The widening comes before
    // the multiplication, since 32 bits would overflow beyond about 35 minutes.
    m.insert(QStringLiteral("mpris:length"), qlonglong(t.lengthMs) * 1000);
    m.insert(QStringLiteral("xesam:title"), t.title);
    m.insert(QStringLiteral("xesam:url"), FileUri(t.path));
    return m;
}

void Mpris::Check() {
    if (!announced_) return;
    DetectJump();
    const Snapshot now = Take();
    QVariantMap changed;
    if (now.status != last_.status) changed.insert(QStringLiteral("PlaybackStatus"), now.status);
    if (now.metadata != last_.metadata) changed.insert(QStringLiteral("Metadata"), now.metadata);
    if (now.volume != last_.volume) changed.insert(QStringLiteral("Volume"), now.volume);
    if (now.canGoNext != last_.canGoNext) changed.insert(QStringLiteral("CanGoNext"), now.canGoNext);
    if (now.canGoPrevious != last_.canGoPrevious) changed.insert(QStringLiteral("CanGoPrevious"), now.canGoPrevious);
    if (now.canPlay != last_.canPlay) changed.insert(QStringLiteral("CanPlay"), now.canPlay);
    if (now.canPause != last_.canPause) changed.insert(QStringLiteral("CanPause"), now.canPause);
    if (now.canSeek != last_.canSeek) changed.insert(QStringLiteral("CanSeek"), now.canSeek);
    // The new snapshot replaces the old one before the early return and the sending, so each
    // difference is announced once.
    last_ = now;
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

// The zero timer lets the bus call return before the action runs, and with this object as its
// context the action is dropped if the object is destroyed first. The Check afterwards tells
// clients the outcome without waiting for the next tick.
void Mpris::Later(std::function<void()> action) {
    QTimer::singleShot(0, this, [this, action = std::move(action)] {
        action();
        Check();
    });
}

void Mpris::DetectJump() {
    // A seek made in the window (the seek bar, the held buttons) is a jump that playing alone
    // would not make.
    const CurrentTrack t = player_->Track();
    const qint64 pos = player_->PositionMs();
    const qint64 elapsed = sinceLast_.restart();
    const bool playing = player_->Status() == PlaybackStatus::Playing;
    // A new path or an unknown last position (-1) gives nothing to compare with, so a track change
    // is not taken for a seek.
    if (t.loaded && t.path == lastPath_ && lastPositionMs_ >= 0) {
        // From 10000 ms with 250 ms elapsed, playing should reach 10250; finding 60000 instead
        // exceeds the tolerance and is announced as 60000000 microseconds. While not playing, the
        // position should stand still, and a return to 0 is then not announced.
        const qint64 expected = lastPositionMs_ + (playing ? elapsed : 0);
        if (std::llabs(pos - expected) > kJumpToleranceMs && !(pos == 0 && !playing)) AnnounceSeek(pos * 1000);
    }
    lastPath_ = t.loaded ? t.path : QByteArray();
    lastPositionMs_ = t.loaded ? pos : -1;
}

// Moving the baseline to the announced place keeps the Check that follows from finding the same
// jump again and sending a second signal.
void Mpris::AnnounceSeek(qint64 positionUs) {
    lastPositionMs_ = positionUs / 1000;
    sinceLast_.restart();
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QString::fromLatin1(kPlayerInterface), QStringLiteral("Seeked"));
    signal << qlonglong(positionUs);
    QDBusConnection::sessionBus().send(signal);
}

MprisRootAdaptor::MprisRootAdaptor(Mpris* owner) : QDBusAbstractAdaptor(owner), owner_(owner) {}

void MprisRootAdaptor::Raise() {
    owner_->Later([p = owner_->player()] { p->Raise(); });
}

void MprisRootAdaptor::Quit() {
    owner_->Later([p = owner_->player()] { p->Quit(); });
}

MprisPlayerAdaptor::MprisPlayerAdaptor(Mpris* owner) : QDBusAbstractAdaptor(owner), owner_(owner) {
    setAutoRelaySignals(false);
}

QString MprisPlayerAdaptor::PlaybackStatus() const { return owner_->Status(); }
QVariantMap MprisPlayerAdaptor::Metadata() const { return owner_->Metadata(); }
double MprisPlayerAdaptor::Volume() const { return player().Volume(); }

void MprisPlayerAdaptor::SetVolume(double volume) {
    // NaN compares false with both bounds, so the clamp would pass it on.
    if (std::isnan(volume)) return;
    player().SetVolume(std::clamp(volume, 0.0, 1.0));
    owner_->Check();
}

qlonglong MprisPlayerAdaptor::Position() const { return qlonglong(player().PositionMs()) * 1000; }
bool MprisPlayerAdaptor::CanGoNext() const { return Loaded(player()); }
bool MprisPlayerAdaptor::CanGoPrevious() const { return player().EntryCount() > 0; }
bool MprisPlayerAdaptor::CanPlay() const { return Loaded(player()) || player().EntryCount() > 0; }
bool MprisPlayerAdaptor::CanPause() const { return Loaded(player()); }

bool MprisPlayerAdaptor::CanSeek() const {
    const CurrentTrack t = player().Track();
    return t.loaded && t.lengthMs > 0;
}

void MprisPlayerAdaptor::Next() {
    owner_->Later([this] { player().Next(); });
}

void MprisPlayerAdaptor::Previous() {
    owner_->Later([this] { player().Previous(); });
}

void MprisPlayerAdaptor::Pause() {
    owner_->Later([this] { player().Pause(); });
}

// The status is read when the queued action runs, so of two calls in quick succession the second
// acts on the result of the first. Stopped counts as not playing and leads to Play.
void MprisPlayerAdaptor::PlayPause() {
    owner_->Later([this] {
        if (player().Status() == PlaybackStatus::Playing) {
            player().Pause();
        } else {
            player().Play();
        }
    });
}

void MprisPlayerAdaptor::Stop() {
    owner_->Later([this] { player().Stop(); });
}

void MprisPlayerAdaptor::Play() {
    owner_->Later([this] { player().Play(); });
}

// The offset is relative and may be negative: from 30000 ms, -45000000 microseconds gives -15000
// and is held at 0, while +5000000 gives 35000. The position is read inside the queued action, so
// successive seeks add up.
void MprisPlayerAdaptor::Seek(qlonglong offsetUs) {
    owner_->Later([this, offsetUs] {
        const CurrentTrack t = player().Track();
        if (!t.loaded || t.lengthMs <= 0) return;
        const qint64 target = qint64(player().PositionMs()) + offsetUs / 1000;
        if (target >= t.lengthMs) {
            // Past the end: the next track, as the interface asks.
            player().Next();
            return;
        }
        player().SetPosition(int(std::max<qint64>(0, target)));
        owner_->AnnounceSeek(qlonglong(player().PositionMs()) * 1000);
    });
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs) {
    // The track is matched now, against what the caller saw when it asked.
    const CurrentTrack t = player().Track();
    // A request for a track that is no longer the current one, or outside it, is ignored.
    if (!t.loaded || trackId.path() != owner_->Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path())
        return;
    // Both ends of the track are allowed; beyond them the request is dropped, not clamped or
    // turned into Next as in Seek.
    if (positionUs < 0 || positionUs > qlonglong(t.lengthMs) * 1000) return;
    owner_->Later([this, positionUs] {
        player().SetPosition(int(positionUs / 1000));
        owner_->AnnounceSeek(qlonglong(player().PositionMs()) * 1000);
    });
}

void MprisPlayerAdaptor::OpenUri(const QString& uri, const QDBusMessage& message) {
    const QByteArray text = uri.toUtf8();
    QStringList reports;
    if (!uri.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        reports << QStringLiteral("Cannot open \"%1\": only local files are played").arg(uri);
    } else {
        const ResolvedArguments resolved = ResolveArguments({text}, QByteArrayLiteral("/"));
        reports = resolved.reports;
        if (!resolved.paths.isEmpty()) reports += TakeArguments(player(), resolved.paths, false);
    }
    owner_->Check();
    if (reports.isEmpty()) return;
    WriteReports(reports);
    // The delayed mark stops Qt from sending its usual reply beside the error. The error goes out
    // for any report, even when other entries were added.
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(QDBusError::InvalidArgs, reports.join('\n')));
}

}  // namespace ksr
