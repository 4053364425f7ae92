#pragma once
// One player per session: the first launch holds a well-known name on the session bus, later
// launches hand their arguments over to it and leave.
#include <QByteArray>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <future>

#include "desktop/request_queue.h"

namespace ksr {

class PlayerCommands;

inline constexpr char kInstanceService[] = "org.ksr3_1.ksr";
inline constexpr char kInstancePath[] = "/org/ksr3_1/ksr";
inline constexpr char kInstanceInterface[] = "org.ksr3_1.ksr.Instance";

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.ksr3_1.ksr.Instance")
public:
    enum class Role {
        First,      // holds the name: requests from later launches come here
        HandedOver, // a running player took the arguments; this launch is done
        Alone,      // no bus, a player that did not answer, or --new-instance
    };
    // handOver false: never hand over (the name is still taken when it is free).
    // reports receives what the running player refused.
    Role Start(const QList<QByteArray>& paths, bool enqueue, bool handOver, QStringList* reports);
    // Start on a worker thread, so that the window is made while the bus answers; Settle waits
    // for the role (the reports are taken then) on the GUI thread. The object must outlive the
    // claim.
    void Claim(const QList<QByteArray>& paths, bool enqueue, bool handOver);
    Role Settle(QStringList* reports);

    // Requests that came before the player was ready are served now.
    void Attach(PlayerCommands* player);
    // Where every file from outside joins the playlist, in the order it came (MPRIS too).
    RequestQueue& Requests() { return requests_; }

public slots:
    // Adds the paths as if they were on the player's own command line; answers with its
    // reports once they are taken.
    QStringList Open(const QList<QByteArray>& paths, bool enqueue, const QDBusMessage& message);
    void Raise();

private:
    // Holds the name again whenever the link to the bus is made again.
    void KeepName();

    PlayerCommands* player_ = nullptr;
    RequestQueue requests_;
    std::future<Role> claim_;
    QStringList claim_reports_;
};

}  // namespace ksr
