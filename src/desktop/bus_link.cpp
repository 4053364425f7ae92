/*
 * Keeps the player's session-bus claims alive by polling. Hold stores each claim and starts a
 * timer; once a second Watch tests the connection and, when it is down, opens another under a new
 * name, switches name_ to it and runs the stored claims again in the order they were held.
 * Connection looks the current one up by name, so callers should ask again rather than keep a copy
 * across a drop. Export and TakeName are the steps a claim is built from.
 */
#include "desktop/bus_link.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QMutex>
#include <QTimer>

#include "desktop/reports.h"

namespace ksr {
namespace {
// A lost connection is found within this time; checking costs one flag read.
constexpr int kWatchIntervalMs = 1000;
// Guards name_ against a worker thread's read while the GUI thread reconnects.
QMutex g_nameLock;
}  // namespace

// Made with new because the constructor can hand the object to the application, which then deletes
// it as its child; a plain static object would be destroyed a second time at exit.
BusLink& BusLink::Instance() {
    static BusLink* link = new BusLink;
    return *link;
}

BusLink::BusLink() : watch_(new QTimer(this)) {
    name_ = QDBusConnection::sessionBus().name();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // Lives as long as the application, on its thread.
        moveToThread(app->thread());
        // Has to come after the move: Qt does not move an object that has a parent, and parent and
        // child must share a thread. The timer, a child since the initialiser list, moves along.
        setParent(app);
    }
    watch_->setInterval(kWatchIntervalMs);
    connect(watch_, &QTimer::timeout, this, &BusLink::Watch);
}

QDBusConnection BusLink::Connection() const {
    QMutexLocker lock(&g_nameLock);
    return QDBusConnection(name_);
}

// With the bus down the claim is stored without being run, and Watch runs it once a connection
// succeeds. Pass claimNow as false when the caller has already made the claim itself, as
// Mpris::Publish does.
void BusLink::Hold(QObject* owner, std::function<void(QDBusConnection&)> claim, bool claimNow) {
    QDBusConnection bus = Connection();
    if (claimNow && bus.isConnected()) claim(bus);
    claims_.push_back({owner, std::move(claim)});
    // Drops the claims of this owner before Watch could call into a destroyed object; the timer
    // stops with the last claim.
    connect(owner, &QObject::destroyed, this, [this, owner] {
        std::erase_if(claims_, [owner](const Claim& c) { return c.owner == owner; });
        if (claims_.empty()) watch_->stop();
    });
    if (!watch_->isActive()) watch_->start();
}

void BusLink::Watch() {
    if (Connection().isConnected()) {
        // Rearms the message, so one outage is reported once however many attempts it takes.
        reported_ = false;
        return;
    }
    if (!reported_) WriteDiagnostic(QStringLiteral("the session bus dropped the connection; connecting again"));
    reported_ = true;
    // A new name for each attempt, ksr-session-1, then ksr-session-2: connectToBus returns the
    // existing connection for a name it already knows, which could be the dead one.
    const QString name = QStringLiteral("ksr-session-%1").arg(++generation_);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return;  // the next watch tries again
    }
    const QString old = Connection().name();
    {
        // The lock ends with this block, before the claims run: the mutex is not recursive, so a
        // claim calling Connection() under it would deadlock.
        QMutexLocker lock(&g_nameLock);
        name_ = name;
    }
    // The first connection is the shared one Qt keeps for sessionBus(), so only those opened here
    // are closed.
    if (old != QDBusConnection::sessionBus().name()) QDBusConnection::disconnectFromBus(old);
    for (Claim& c : claims_) c.claim(bus);
    WriteDiagnostic(QStringLiteral("connected to the session bus again"));
}

bool BusLink::Export(QDBusConnection& bus, const QString& path, QObject* object,
                     QDBusConnection::RegisterOptions options) {
    if (bus.registerObject(path, object, options)) return true;
    const QDBusError error = bus.lastError();
    WriteDiagnostic(QStringLiteral("cannot export %1 on the session bus%2")
                        .arg(path, error.isValid() ? QStringLiteral(": ") + error.message() : QString()));
    return false;
}

// A valid reply other than ServiceRegistered counts as HeldByAnother, while no answer or an error
// is Failed. Mpris::Claim relies on the difference: it tries a second name only when the first is
// held.
BusLink::NameTaken BusLink::TakeName(QDBusConnection& bus, const QString& name) {
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon) {
        WriteDiagnostic(QStringLiteral("cannot take the name %1: the session bus does not answer").arg(name));
        return NameTaken::Failed;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> r = daemon->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (r.isValid() && r.value() == QDBusConnectionInterface::ServiceRegistered) return NameTaken::Yes;
    if (r.isValid()) return NameTaken::HeldByAnother;
    WriteDiagnostic(QStringLiteral("cannot take the name %1: %2").arg(name, r.error().message()));
    return NameTaken::Failed;
}

}  // namespace ksr
