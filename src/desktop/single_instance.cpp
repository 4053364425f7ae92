#include "desktop/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>

#include "desktop/bus_link.h"
#include "desktop/player_commands.h"
#include "desktop/reports.h"

namespace ksr {
namespace {
// A running player answers at once; one that does not within this bound is taken as gone.
constexpr int kHandOverTimeoutMs = 1000;
}  // namespace

SingleInstance::Role SingleInstance::Start(const QList<QByteArray>& paths, bool enqueue, bool handOver,
                                           QStringList* reports) {
    qDBusRegisterMetaType<QList<QByteArray>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return Role::Alone;
    // The object first, so a request that follows the name finds it.
    const QString path = QString::fromLatin1(kInstancePath);
    BusLink::Export(bus, path, this, QDBusConnection::ExportAllSlots);
    // Taking the name is the test: of two launches at once, exactly one gets it.
    if (BusLink::TakeName(bus, QString::fromLatin1(kInstanceService)) == BusLink::NameTaken::Yes) return Role::First;
    bus.unregisterObject(path);
    if (!handOver) return Role::Alone;

    QDBusMessage open = QDBusMessage::createMethodCall(QString::fromLatin1(kInstanceService), path,
                                                       QString::fromLatin1(kInstanceInterface), QStringLiteral("Open"));
    open << QVariant::fromValue(paths) << enqueue;
    const QDBusReply<QStringList> answer = bus.call(open, QDBus::Block, kHandOverTimeoutMs);
    if (!answer.isValid()) return Role::Alone;
    if (reports) *reports = answer.value();
    QDBusMessage raise = QDBusMessage::createMethodCall(QString::fromLatin1(kInstanceService), path,
                                                        QString::fromLatin1(kInstanceInterface), QStringLiteral("Raise"));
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
    if (!claim_.valid()) return Role::Alone;
    const Role role = claim_.get();
    if (reports) *reports = claim_reports_;
    if (role == Role::First) KeepName();
    return role;
}

void SingleInstance::KeepName() {
    BusLink::Instance().Hold(
        this,
        [this](QDBusConnection& bus) {
            BusLink::Export(bus, QString::fromLatin1(kInstancePath), this, QDBusConnection::ExportAllSlots);
            BusLink::TakeName(bus, QString::fromLatin1(kInstanceService));
        },
        false);
}

void SingleInstance::Attach(PlayerCommands* player) {
    player_ = player;
    requests_.Attach(player);
}

QStringList SingleInstance::Open(const QList<QByteArray>& paths, bool enqueue, const QDBusMessage& message) {
    // Answered once the paths are taken: the window may still be being made, or busy with
    // other requests.
    message.setDelayedReply(true);
    requests_.Push(
        paths, enqueue,
        [message](const QStringList& reports) {
            QDBusConnection bus = BusLink::Instance().Connection();
            // The launch waiting for it gives up after its bound and plays the files itself.
            if (!bus.send(message.createReply(QVariant(reports))))
                WriteDiagnostic(QStringLiteral("cannot answer a hand-over: %1").arg(bus.lastError().message()));
        },
        RequestQueue::Urgency::HandOver);
    return {};
}

void SingleInstance::Raise() {
    if (player_) player_->Raise();
}

}  // namespace ksr
