#pragma once
// The player's one connection to the session bus, and what it holds there. Should the bus ever
// drop the connection, the player connects again and takes its names back, so media keys and the
// next launch's hand-over keep finding it.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QTimer;

namespace ksr {

class BusLink : public QObject {
    Q_OBJECT
public:
    // The process's link; made on the GUI thread before any other thread asks for it.
    static BusLink& Instance();

    // The connection in use now (any thread).
    QDBusConnection Connection() const;

    // Runs claim on the connection now (unless already made) and again after every
    // reconnection (GUI thread). A claim exports objects and takes names; it is dropped with its
    // owner.
    void Hold(QObject* owner, std::function<void(QDBusConnection&)> claim, bool claimNow = true);

    // Exports object at path, and says why on standard error when the bus refuses.
    static bool Export(QDBusConnection& bus, const QString& path, QObject* object,
                       QDBusConnection::RegisterOptions options);
    // Takes a well-known name without queueing for it; says why when the bus refuses.
    enum class NameTaken { Yes, HeldByAnother, Failed };
    static NameTaken TakeName(QDBusConnection& bus, const QString& name);

private:
    BusLink();
    void Watch();

    struct Claim {
        QObject* owner;
        std::function<void(QDBusConnection&)> claim;
    };
    std::vector<Claim> claims_;  // GUI thread only
    QString name_;               // the connection's name in QtDBus; under Qt's own lock once set
    int generation_ = 0;
    QTimer* watch_;
    bool reported_ = false;
};

}  // namespace ksr
