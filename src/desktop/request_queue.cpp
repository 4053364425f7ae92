#include "desktop/request_queue.h"

#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "desktop/intake.h"
#include "desktop/player_commands.h"

namespace ksr {
namespace {
// The window's events wait at most about this long behind one slice of requests.
constexpr qint64 kSliceNs = 4'000'000;
// Opening a track holds the window while the engine prerolls, and builds and tears down a
// pipeline: a start waits until no request has come for a moment, so a burst makes one start,
// the latest; a slow stream of requests makes one at most this often.
constexpr int kQuietMs = 50;
constexpr int kStartSpacingMs = 250;
}  // namespace

RequestQueue::RequestQueue(QObject* parent) : QObject(parent), slice_(new QTimer(this)), start_(new QTimer(this)) {
    slice_->setSingleShot(true);
    slice_->setInterval(0);
    connect(slice_, &QTimer::timeout, this, &RequestQueue::Work);
    start_->setSingleShot(true);
    connect(start_, &QTimer::timeout, this, &RequestQueue::Start);
}

void RequestQueue::Attach(PlayerCommands* player) {
    player_ = player;
    if (!queue_.empty()) slice_->start();
}

void RequestQueue::Push(QList<QByteArray> paths, bool enqueue, Done done, Urgency urgency) {
    auto at = queue_.end();
    if (urgency == Urgency::HandOver) {
        at = std::find_if(queue_.begin(), queue_.end(),
                          [](const Request& r) { return r.urgency == Urgency::Normal && r.first < 0; });
    }
    Request r;
    r.paths = std::move(paths);
    r.enqueue = enqueue;
    r.done = std::move(done);
    r.urgency = urgency;
    r.arrival = ++arrivals_;
    queue_.insert(at, std::move(r));
    start_->stop();  // Work arms it again once this request is taken
    if (!slice_->isActive()) slice_->start();
}

void RequestQueue::Work() {
    // Until the window is made, requests wait; Attach takes them up. A report box opened while
    // a path is taken runs the loop: the slice under way goes on once it closes.
    if (!player_ || working_) return;
    working_ = true;
    const auto leave = qScopeGuard([this] { working_ = false; });
    QElapsedTimer slice;
    slice.start();
    // At least one path per slice, so a request always moves on.
    while (!queue_.empty()) {
        Request& r = queue_.front();
        if (r.first < 0) r.first = player_->EntryCount();
        while (r.next < r.paths.size()) {
            QStringList reports;
            // Freed as taken, so a request of a million names is not freed in one go at its end.
            r.added += TakeArgument(*player_, std::exchange(r.paths[r.next++], QByteArray()), reports);
            r.reports.Add(reports);
            if (slice.nsecsElapsed() > kSliceNs) break;
        }
        if (r.next < r.paths.size()) break;
        Request finished = std::move(r);
        queue_.pop_front();
        // The start of the request that came last, which a hand-over taken first may be.
        if (!finished.enqueue && finished.added > 0 && finished.arrival > startArrival_) {
            startEntry_ = finished.first;
            startArrival_ = finished.arrival;
        }
        if (finished.done) finished.done(finished.reports.Lines());
        if (slice.nsecsElapsed() > kSliceNs) break;
    }
    emit Changed();
    if (!queue_.empty()) {
        slice_->start();
        return;
    }
    ScheduleStart();
}

void RequestQueue::ScheduleStart() {
    if (startEntry_ < 0 || start_->isActive()) return;
    const qint64 since = sinceStart_.isValid() ? sinceStart_.elapsed() : kStartSpacingMs;
    start_->start(int(std::max<qint64>(kQuietMs, kStartSpacingMs - since)));
}

void RequestQueue::Start() {
    // Requests that came meanwhile are taken first: their start, if any, is the one that counts.
    if (!queue_.empty()) return;
    const int entry = startEntry_;
    startEntry_ = -1;
    if (entry < 0 || !player_) return;
    sinceStart_.start();
    player_->StartHandedEntry(entry);
    emit Changed();
}

}  // namespace ksr
