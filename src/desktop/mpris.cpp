#include "desktop/mpris.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <cmath>
#include <unistd.h>

#include "desktop/bus_link.h"
#include "desktop/mpris_adaptors.h"
#include "desktop/mpris_track_list.h"
#include "desktop/reports.h"
#include "desktop/request_queue.h"
#include "desktop/track_metadata.h"

namespace ksr {
namespace {

const char kServiceName[] = "org.mpris.MediaPlayer2.ksr3_1";
// Often enough that an applet follows a track change at once; it ticks on the window's own
// wake-ups (every third while a track plays), an idle window slows it as it slows its own
// timers, and any input brings the pace back.
constexpr int kWatchIntervalMs = 250;
// A position further than this from where playing would have taken it was moved by a seek.
constexpr qint64 kJumpToleranceMs = 1500;

}  // namespace

QStringList SupportedMimeTypes() {
    // The same as the desktop entry's MimeType.
    return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/x-wav"), QStringLiteral("audio/x-ms-wma"),
            QStringLiteral("video/x-ms-wmv"), QStringLiteral("video/x-ms-asf"), QStringLiteral("audio/midi"),
            QStringLiteral("audio/x-midi"), QStringLiteral("audio/flac"), QStringLiteral("audio/x-flac"),
            QStringLiteral("audio/ogg"), QStringLiteral("audio/x-vorbis+ogg"), QStringLiteral("audio/x-opus+ogg"),
            QStringLiteral("audio/mp4"), QStringLiteral("audio/x-m4a"), QStringLiteral("audio/aac"),
            QStringLiteral("audio/x-aiff"), QStringLiteral("video/mp4"), QStringLiteral("video/x-matroska"),
            QStringLiteral("video/webm"), QStringLiteral("video/x-msvideo"), QStringLiteral("audio/x-mpegurl"),
            QStringLiteral("application/vnd.apple.mpegurl"), QStringLiteral("application/xspf+xml"), QStringLiteral("audio/x-scpls")};
}

Mpris::Mpris(PlayerCommands* player, RequestQueue* requests, QObject* parent)
    : QObject(parent), player_(player), requests_(requests) {
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    if (const Playlist* entries = player->Entries()) new MprisTrackListAdaptor(this, *entries);
    watch_ = new TTimer(this, QStringLiteral("MprisWatch"), kWatchIntervalMs);
    watch_->OnTimer = [this] { Check(); };
    // Announced at once, as for any other method, not on the watch's next (perhaps slowed) tick.
    connect(requests_, &RequestQueue::Changed, this, &Mpris::Check);
}

bool Mpris::Publish() {
    BusLink& link = BusLink::Instance();
    QDBusConnection bus = link.Connection();
    if (!bus.isConnected()) {
        WriteDiagnostic(QStringLiteral("no media controls: no session bus (%1)").arg(bus.lastError().message()));
        return false;
    }
    const bool published = Claim(bus);
    link.Hold(this, [this](QDBusConnection& again) { Claim(again); }, false);
    last_ = Take();
    announced_ = true;
    sinceLast_.start();
    watch_->SetEnabled(true);
    return published;
}

bool Mpris::Claim(QDBusConnection& bus) {
    if (!BusLink::Export(bus, QString::fromLatin1(kMprisObjectPath), this, QDBusConnection::ExportAdaptors))
        return false;
    service_ = QString::fromLatin1(kServiceName);
    BusLink::NameTaken taken = BusLink::TakeName(bus, service_);
    if (taken == BusLink::NameTaken::HeldByAnother) {
        // A second player (--new-instance) gets a name of its own, as the interface provides.
        service_ += QStringLiteral(".instance%1").arg(::getpid());
        taken = BusLink::TakeName(bus, service_);
    }
    // A refusal of the bus has said why already.
    if (taken == BusLink::NameTaken::HeldByAnother) WriteDiagnostic(QStringLiteral("no media controls: %1 is taken").arg(service_));
    return taken == BusLink::NameTaken::Yes;
}

Mpris::Snapshot Mpris::Take() const {
    Snapshot s;
    s.status = Status();
    s.metadata = Metadata();
    s.volume = player_->Volume();
    s.loop = LoopName(player_->Loop());
    s.shuffle = player_->Shuffle();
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

QVariantMap Mpris::Metadata() const { return TrackMetadata(player_->Track()); }

void Mpris::Check() {
    if (!announced_) return;
    DetectJump();
    const Snapshot now = Take();
    QVariantMap changed;
    if (now.status != last_.status) changed.insert(QStringLiteral("PlaybackStatus"), now.status);
    if (now.metadata != last_.metadata) changed.insert(QStringLiteral("Metadata"), now.metadata);
    if (now.volume != last_.volume) changed.insert(QStringLiteral("Volume"), now.volume);
    if (now.loop != last_.loop) changed.insert(QStringLiteral("LoopStatus"), now.loop);
    if (now.shuffle != last_.shuffle) changed.insert(QStringLiteral("Shuffle"), now.shuffle);
    if (now.canGoNext != last_.canGoNext) changed.insert(QStringLiteral("CanGoNext"), now.canGoNext);
    if (now.canGoPrevious != last_.canGoPrevious) changed.insert(QStringLiteral("CanGoPrevious"), now.canGoPrevious);
    if (now.canPlay != last_.canPlay) changed.insert(QStringLiteral("CanPlay"), now.canPlay);
    if (now.canPause != last_.canPause) changed.insert(QStringLiteral("CanPause"), now.canPause);
    if (now.canSeek != last_.canSeek) changed.insert(QStringLiteral("CanSeek"), now.canSeek);
    last_ = now;
    if (changed.isEmpty()) return;
    Send(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
         {QString::fromLatin1(kMprisPlayerInterface), changed, QStringList()});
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
    // The place the window shows costs nothing to read; only one that looks like a jump (or
    // lags a seek made from here) is asked of the engine.
    const CurrentTrack t = player_->Track();
    qint64 pos = player_->ShownPositionMs();
    const qint64 elapsed = sinceLast_.restart();
    const bool playing = player_->Status() == PlaybackStatus::Playing;
    if (t.loaded && t.path == lastPath_ && lastPositionMs_ >= 0) {
        const qint64 expected = lastPositionMs_ + (playing ? elapsed : 0);
        const auto jumped = [&] { return std::llabs(pos - expected) > kJumpToleranceMs && !(pos == 0 && !playing); };
        if (jumped()) {
            pos = player_->PositionMs();
            if (jumped()) AnnounceSeek(pos * 1000);
        }
    }
    lastPath_ = t.loaded ? t.path : QByteArray();
    lastPositionMs_ = t.loaded ? pos : -1;
}

void Mpris::AnnounceSeek(qint64 positionUs) {
    lastPositionMs_ = positionUs / 1000;
    sinceLast_.restart();
    Send(QString::fromLatin1(kMprisPlayerInterface), QStringLiteral("Seeked"), {qlonglong(positionUs)});
}

void Mpris::Send(const QString& interface, const QString& member, const QVariantList& arguments) {
    if (!announced_) return;  // not on the bus yet: nobody can have asked
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kMprisObjectPath), interface, member);
    signal.setArguments(arguments);
    BusLink::Instance().Connection().send(signal);
}

}  // namespace ksr
