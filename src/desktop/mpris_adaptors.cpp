/*
 * Turns reads and calls from the bus into commands on the player that the owner holds. Reads ask
 * the player directly and keep no copy. An accepted property write changes the player at once and
 * then calls Check, so the change is announced without waiting for the timer. Playback methods
 * hand their action to Later and return, so the caller has its answer before the player acts. URIs
 * take another way: TakeUri, shared with the track list, sorts out what can be opened and puts it
 * on the request queue.
 */
#include "desktop/mpris_adaptors.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <cmath>

#include "desktop/bus_link.h"
#include "desktop/command_line.h"
#include "desktop/reports.h"
#include "desktop/request_queue.h"

namespace ksr {
namespace {

bool Loaded(PlayerCommands& p) { return p.Track().loaded; }

}  // namespace

MprisRootAdaptor::MprisRootAdaptor(Mpris* owner) : QDBusAbstractAdaptor(owner), owner_(owner) {}

bool MprisRootAdaptor::HasTrackList() const { return owner_->player()->Entries() != nullptr; }

void MprisRootAdaptor::Raise() {
    owner_->Later([p = owner_->player()] { p->Raise(); });
}

void MprisRootAdaptor::Quit() {
    owner_->Later([p = owner_->player()] { p->Quit(); });
}

MprisPlayerAdaptor::MprisPlayerAdaptor(Mpris* owner) : QDBusAbstractAdaptor(owner), owner_(owner) {
    // Keeps Qt from relaying the owner's own signals through this adaptor; announcements are sent
    // by the owner.
    setAutoRelaySignals(false);
}

QString MprisPlayerAdaptor::PlaybackStatus() const { return owner_->Status(); }
QVariantMap MprisPlayerAdaptor::Metadata() const { return owner_->Metadata(); }
double MprisPlayerAdaptor::Volume() const { return player().Volume(); }

void MprisPlayerAdaptor::SetVolume(double volume) {
    // NaN fails both comparisons in std::clamp and would come out of it unchanged, so it is
    // dropped first. Other values are pulled into range: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    if (std::isnan(volume)) return;
    player().SetVolume(std::clamp(volume, 0.0, 1.0));
    owner_->Check();
}

// Widened before the multiplication: 50 minutes are 3,000,000 ms, and the 3,000,000,000 us they
// make do not fit a 32-bit int.
qlonglong MprisPlayerAdaptor::Position() const { return qlonglong(player().PositionMs()) * 1000; }
bool MprisPlayerAdaptor::CanGoNext() const { return Loaded(player()); }
// Previous works from the selected entry, so it needs entries but no loaded track; Next ends the
// loaded track and so needs one.
bool MprisPlayerAdaptor::CanGoPrevious() const { return player().EntryCount() > 0; }
bool MprisPlayerAdaptor::CanPlay() const { return Loaded(player()) || player().EntryCount() > 0; }
bool MprisPlayerAdaptor::CanPause() const { return Loaded(player()); }

bool MprisPlayerAdaptor::CanSeek() const {
    const CurrentTrack t = player().Track();
    // The length is 0 while no device is open, so a loaded track alone is not enough to seek in.
    return t.loaded && t.lengthMs > 0;
}

QString MprisPlayerAdaptor::LoopStatus() const { return LoopName(player().Loop()); }

void MprisPlayerAdaptor::SetLoopStatus(const QString& name) {
    const std::optional<LoopMode> mode = LoopFromName(name);
    if (!mode) return;
    player().SetLoop(*mode);
    owner_->Check();
}

bool MprisPlayerAdaptor::Shuffle() const { return player().Shuffle(); }

void MprisPlayerAdaptor::SetShuffle(bool on) {
    player().SetShuffle(on);
    owner_->Check();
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

void MprisPlayerAdaptor::PlayPause() {
    owner_->Later([this] {
        // Read when the action runs, not when the call arrives, so the choice fits what the player
        // is doing by then. Stopped and paused both lead to Play.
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

void MprisPlayerAdaptor::Seek(qlonglong offsetUs) {
    owner_->Later([this, offsetUs] {
        const CurrentTrack t = player().Track();
        if (!t.loaded || t.lengthMs <= 0) return;
        // The offset is signed and counts from the position at the time the action runs. In a
        // track of 180000 ms at 170000, +15000000 us gives 185000 and moves on to the next track;
        // -200000000 us gives -30000, which becomes 0 below.
        const qint64 target = qint64(player().PositionMs()) + offsetUs / 1000;
        if (target >= t.lengthMs) {
            // Past the end: the next track, as the interface asks.
            player().Next();
            return;
        }
        // The target is below lengthMs here, itself an int, so the cast loses nothing.
        player().SetPosition(int(std::max<qint64>(0, target)));
        // The position is read back from the player, so callers hear where it landed rather than
        // what was asked.
        owner_->AnnounceSeek(qlonglong(player().PositionMs()) * 1000);
    });
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs) {
    // The track is matched now, against what the caller saw when it asked.
    const CurrentTrack t = player().Track();
    // A request for a track that is no longer the current one, or outside it, is ignored.
    if (!t.loaded || trackId.path() != owner_->Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path())
        return;
    // Unlike in Seek, the exact end is accepted and anything beyond it is ignored: for 180000 ms,
    // 180000000 us passes and 180000001 does not.
    if (positionUs < 0 || positionUs > qlonglong(t.lengthMs) * 1000) return;
    owner_->Later([this, positionUs] {
        player().SetPosition(int(positionUs / 1000));
        owner_->AnnounceSeek(qlonglong(player().PositionMs()) * 1000);
    });
}

void MprisPlayerAdaptor::OpenUri(const QString& uri, const QDBusMessage& message) { TakeUri(owner_, uri, message, false); }

void TakeUri(Mpris* owner, const QString& uri, const QDBusMessage& message, bool enqueue) {
    QStringList refused;
    QList<QByteArray> paths;
    if (!uri.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        refused << QCoreApplication::translate("Reports", "Не удалось открыть \"%1\": воспроизводятся только локальные файлы").arg(ShortName(uri));
    } else {
        // One URI can yield both paths and reports, so the two are handled independently below:
        // what resolved is queued even when an error is also returned.
        const ResolvedArguments resolved = ResolveArguments({uri.toUtf8()}, QByteArrayLiteral("/"));
        refused = resolved.reports;
        paths = resolved.paths;
    }
    if (!paths.isEmpty()) {
        // Answered now; the file joins the playlist in its turn, and what the playlist then finds
        // to say goes where the player's own reports go.
        owner->requests().Push(paths, enqueue, [](const QStringList& reports) { WriteReports(reports); });
    }
    // With nothing refused, the message is left alone and QtDBus sends the ordinary empty reply.
    if (refused.isEmpty()) return;
    WriteReports(refused);
    // Stops QtDBus from sending its automatic reply; without this the caller would get a success
    // reply besides the error sent next.
    message.setDelayedReply(true);
    BusLink::Instance().Connection().send(
        message.createErrorReply(QDBusError::InvalidArgs, BoundedReports(refused).join('\n')));
}

}  // namespace ksr
