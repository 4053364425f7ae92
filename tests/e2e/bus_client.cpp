// A second program on the session bus, as a careless or hostile one would be: it floods the
// player's interfaces or sends one huge request while a probe of its own asks the player for a
// property, and prints what it saw as key=value lines (the worst answer, what went unanswered,
// the player's state and names after).
//   bus_client openuri COUNT URI...     COUNT OpenUri calls without waiting, cycling through URIs
//   bus_client handover COUNT PATH...   COUNT Instance.Open calls (enqueue false) of one path each
//   bus_client huge COUNT               one Instance.Open of COUNT paths that do not exist
//   bus_client longuri BYTES            one OpenUri of a name BYTES long that does not exist
//   bus_client idle 0                   only the probe, for the answer time of a player left alone
// SERVICE (the MPRIS name, org.mpris.MediaPlayer2.ksr3_1 unless set) names the player; the
// hand-over calls go to org.ksr3_1.ksr.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kInstance = QStringLiteral("org.ksr3_1.ksr");
// A probe that gets no answer within this is counted as unanswered; far above any answer time
// a working player gives, it only tells a player that stopped answering.
constexpr int kProbeTimeoutMs = 5000;

QString Service() {
    const QByteArray s = qgetenv("SERVICE");
    return s.isEmpty() ? QStringLiteral("org.mpris.MediaPlayer2.ksr3_1") : QString::fromUtf8(s);
}

QDBusMessage GetCall(const QString& interface, const QString& property) {
    QDBusMessage m = QDBusMessage::createMethodCall(Service(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
    m << interface << property;
    return m;
}

// Asks for PlaybackStatus, or Raise, every 10 ms on a connection of its own until stopped.
class Probe {
public:
    void Start() {
        // PROBE=bus asks the bus daemon itself: what the bus alone costs under the same load.
        const bool probeBus = qgetenv("PROBE") == "bus";
        thread_ = std::thread([this, probeBus] {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("probe"));
            while (!stop_) {
                QElapsedTimer t;
                t.start();
                // Get and Raise in turn: a read, and a method the window runs.
                const QDBusMessage ask = probeBus ? QDBusMessage::createMethodCall(
                                                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"))
                                         : asked_ % 2 == 0
                                             ? GetCall(kPlayer, QStringLiteral("PlaybackStatus"))
                                             : QDBusMessage::createMethodCall(Service(), kPath,
                                                                              QStringLiteral("org.mpris.MediaPlayer2"),
                                                                              QStringLiteral("Raise"));
                const QDBusMessage r = bus.call(ask, QDBus::Block, kProbeTimeoutMs);
                const qint64 ms = t.elapsed();
                ++asked_;
                if (r.type() == QDBusMessage::ReplyMessage) {
                    worst_ = std::max<qint64>(worst_, ms);
                } else {
                    ++unanswered_;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        std::printf("probe_gets=%d\nprobe_unanswered=%d\nprobe_worst_ms=%lld\n", asked_.load(), unanswered_.load(),
                    static_cast<long long>(worst_.load()));
    }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> asked_{0}, unanswered_{0};
    std::atomic<qint64> worst_{0};
};

void PrintState(QDBusConnection& bus) {
    const QDBusMessage status = bus.call(GetCall(kPlayer, QStringLiteral("PlaybackStatus")), QDBus::Block, kProbeTimeoutMs);
    const QDBusMessage meta = bus.call(GetCall(kPlayer, QStringLiteral("Metadata")), QDBus::Block, kProbeTimeoutMs);
    QString title = QStringLiteral("-"), state = QStringLiteral("-");
    if (status.type() == QDBusMessage::ReplyMessage) state = status.arguments().value(0).value<QDBusVariant>().variant().toString();
    if (meta.type() == QDBusMessage::ReplyMessage) {
        const QDBusArgument arg = meta.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
        QVariantMap map;
        arg >> map;
        title = map.value(QStringLiteral("xesam:title")).toString();
    }
    std::printf("status=%s\ntitle=%s\n", qPrintable(state), qPrintable(title));
    for (const QString& name : {Service(), kInstance})
        std::printf("owner %s=%d\n", qPrintable(name), bus.interface()->isServiceRegistered(name).value() ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<QList<QByteArray>>();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bus_client openuri|handover|huge|longuri|idle COUNT [ARG...]\n");
        return 2;
    }
    const QString mode = args[1];
    const int count = args[2].toInt();
    const QStringList items = args.mid(3);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "bus_client: no session bus\n");
        return 1;
    }

    std::vector<QDBusMessage> calls;
    if (mode == QLatin1String("openuri") || mode == QLatin1String("longuri")) {
        for (int i = 0; i < (mode == QLatin1String("longuri") ? 1 : count); ++i) {
            QDBusMessage m = QDBusMessage::createMethodCall(Service(), kPath, kPlayer, QStringLiteral("OpenUri"));
            m << (mode == QLatin1String("longuri") ? QStringLiteral("file:///") + QString(count, QLatin1Char('x'))
                                                   : items.value(i % std::max<qsizetype>(1, items.size())));
            calls.push_back(m);
        }
    } else if (mode != QLatin1String("idle")) {
        const bool huge = mode == QLatin1String("huge");
        for (int i = 0; i < (huge ? 1 : count); ++i) {
            QList<QByteArray> paths;
            if (huge) {
                for (int k = 0; k < count; ++k) paths << QByteArray("/nonexistent/ksr-bus-client/") + QByteArray::number(k) + ".mp3";
            } else {
                paths << items.value(i % std::max<qsizetype>(1, items.size())).toLocal8Bit();
            }
            QDBusMessage m = QDBusMessage::createMethodCall(kInstance, QStringLiteral("/org/ksr3_1/ksr"),
                                                            QStringLiteral("org.ksr3_1.ksr.Instance"), QStringLiteral("Open"));
            m << QVariant::fromValue(paths) << false;
            calls.push_back(m);
        }
    }

    Probe probe;
    probe.Start();
    QElapsedTimer since;
    since.start();
    int answered = 0, errors = 0;
    qint64 worstReply = 0, replyLines = 0, replyBytes = 0;
    QString firstError;
    for (const QDBusMessage& m : calls) {
        auto* w = new QDBusPendingCallWatcher(bus.asyncCall(m, 600000), &app);
        const qint64 sent = since.elapsed();
        QObject::connect(w, &QDBusPendingCallWatcher::finished, &app, [&, w, sent] {
            worstReply = std::max(worstReply, since.elapsed() - sent);
            const QDBusMessage r = w->reply();
            if (r.type() == QDBusMessage::ErrorMessage) {
                ++errors;
                if (firstError.isEmpty()) firstError = r.errorMessage();
                replyBytes += r.errorMessage().toUtf8().size();
                replyLines += r.errorMessage().count(QLatin1Char('\n')) + 1;
            } else {
                for (const QString& line : r.arguments().value(0).toStringList()) {
                    ++replyLines;
                    replyBytes += line.toUtf8().size();
                }
            }
            w->deleteLater();
            if (++answered == int(calls.size())) app.quit();
        });
    }
    const qint64 sentAll = since.elapsed();
    if (!calls.empty()) app.exec();
    const qint64 allAnswered = since.elapsed();
    // The player's start of the latest request is made once the flood is over.
    QThread::msleep(1500);
    probe.Stop();
    std::printf("calls=%zu\nsent_ms=%lld\nanswered=%d\nall_answered_ms=%lld\nworst_reply_ms=%lld\nerrors=%d\n"
                "reply_lines=%lld\nreply_bytes=%lld\n",
                calls.size(), static_cast<long long>(sentAll), answered, static_cast<long long>(allAnswered),
                static_cast<long long>(worstReply), errors, static_cast<long long>(replyLines),
                static_cast<long long>(replyBytes));
    if (!firstError.isEmpty()) std::printf("first_error=%s\n", qPrintable(firstError.left(300)));
    if (!items.isEmpty()) std::printf("latest=%s\n", qPrintable(items.value((calls.size() - 1) % size_t(items.size())).section(QLatin1Char('/'), -1)));
    PrintState(bus);
    return 0;
}
