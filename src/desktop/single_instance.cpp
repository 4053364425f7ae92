/*
 * Decides over the session bus whether this launch becomes the player or passes its arguments to
 * one already running. Claim runs Start on a worker thread, and Settle waits for it and collects
 * the role and the reports. In the running player, Open queues requests until Attach supplies the
 * player; Attach then serves the queue, and later requests go straight to TakeArguments.
 */
#include "desktop/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>

#include "desktop/intake.h"
#include "desktop/player_commands.h"

namespace ksr {
namespace {
// A running player answers at once; one that does not within this bound is taken as gone.
constexpr int kHandOverTimeoutMs = 1000;
}  // namespace

SingleInstance::Role SingleInstance::Start(const QList<QByteArray>& paths, bool enqueue, bool handOver,
                                           QStringList* reports) {
    // Qt D-Bus has to know this list type before it can carry it, both in the outgoing call and in
    // the exported slot.
    qDBusRegisterMetaType<QList<QByteArray>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return Role::Alone;
    // The object first, so a request that follows the name finds it.
    bus.registerObject(QString::fromLatin1(kInstancePath), this, QDBusConnection::ExportAllSlots);
    // Taking the name is the test: of two launches at once, exactly one gets it.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claim = bus.interface()->registerService(
        QString::fromLatin1(kInstanceService), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (claim.isValid() && claim.value() == QDBusConnectionInterface::ServiceRegistered) return Role::First;
    // The name was not obtained, so the object exported in advance is withdrawn.
    bus.unregisterObject(QString::fromLatin1(kInstancePath));
    if (!handOver) return Role::Alone;

    QDBusMessage open = QDBusMessage::createMethodCall(QString::fromLatin1(kInstanceService),
                                                       QString::fromLatin1(kInstancePath),
                                                       QString::fromLatin1(kInstanceInterface), QStringLiteral("Open"));
    // Two arguments are enough for Open: Qt fills in its trailing QDBusMessage parameter on the
    // receiving side.
    open << QVariant::fromValue(paths) << enqueue;
    const QDBusReply<QStringList> answer = bus.call(open, QDBus::Block, kHandOverTimeoutMs);
    if (!answer.isValid()) return Role::Alone;
    if (reports) *reports = answer.value();
    QDBusMessage raise = QDBusMessage::createMethodCall(QString::fromLatin1(kInstanceService),
                                                        QString::fromLatin1(kInstancePath),
                                                        QString::fromLatin1(kInstanceInterface), QStringLiteral("Raise"));
    // The answer is not looked at: the arguments are already accepted, so the role is HandedOver
    // either way.
    bus.call(raise, QDBus::Block, kHandOverTimeoutMs);
    return Role::HandedOver;
}

void SingleInstance::Claim(const QList<QByteArray>& paths, bool enqueue, bool handOver) {
    // The worker writes claim_reports_; Settle reads it after get(), which makes that write
    // visible.
    claim_ = std::async(std::launch::async,
                        [this, paths, enqueue, handOver] { return Start(paths, enqueue, handOver, &claim_reports_); });
}

SingleInstance::Role SingleInstance::Settle(QStringList* reports) {
    // get() uses the future up, so a second Settle, or one without a Claim, returns Alone.
    if (!claim_.valid()) return Role::Alone;
    const Role role = claim_.get();
    if (reports) *reports = claim_reports_;
    return role;
}

void SingleInstance::Attach(PlayerCommands* player) {
    // Set before the queue is served, so a request arriving from now on is handled at once.
    player_ = player;
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (const Pending& p : pending) {
        const QStringList reports = TakeArguments(*player_, p.paths, p.enqueue);
        QDBusConnection::sessionBus().send(p.message.createReply(reports));
    }
}

QStringList SingleInstance::Open(const QList<QByteArray>& paths, bool enqueue, const QDBusMessage& message) {
    if (!player_) {
        // The window is still being made (a message box of its start-up can run this loop).
        message.setDelayedReply(true);
        pending_.push_back({paths, enqueue, message});
        // This empty list is not sent: the delayed reply comes from Attach.
        return {};
    }
    return TakeArguments(*player_, paths, enqueue);
}

void SingleInstance::Raise() {
    if (player_) player_->Raise();
}

}  // namespace ksr
