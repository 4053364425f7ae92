#pragma once
// Files that other programs hand the player (a second launch, MPRIS OpenUri) join the playlist
// here, a slice at a time between the window's own events, so neither a flood of requests nor one
// request of a million names holds the window; of the track starts they ask for, only the latest
// is made.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>

#include "desktop/reports.h"

class QTimer;

namespace ksr {

class PlayerCommands;

class RequestQueue : public QObject {
    Q_OBJECT
public:
    explicit RequestQueue(QObject* parent = nullptr);

    // Requests wait until the player is there (its window is still being made before).
    void Attach(PlayerCommands* player);

    // done receives the request's reports (bounded) once all its paths have been taken. A
    // second launch waits for its answer within a bound, so its request goes before the
    // requests of other kinds that have not begun.
    using Done = std::function<void(const QStringList& reports)>;
    enum class Urgency { Normal, HandOver };
    void Push(QList<QByteArray> paths, bool enqueue, Done done, Urgency urgency = Urgency::Normal);

signals:
    // The playlist or the track changed through requests (after a slice, after a start).
    void Changed();

private:
    struct Request {
        QList<QByteArray> paths;
        bool enqueue = false;
        Done done;
        Urgency urgency = Urgency::Normal;
        quint64 arrival = 0;
        qsizetype next = 0;  // the first path not taken yet
        int first = -1;      // the playlist's size when the request's first path was taken
        int added = 0;
        ReportList reports;
    };
    void Work();
    void ScheduleStart();
    void Start();

    PlayerCommands* player_ = nullptr;  // GUI thread only, as all of this object
    std::deque<Request> queue_;
    QTimer* slice_;
    QTimer* start_;
    bool working_ = false;
    quint64 arrivals_ = 0;
    int startEntry_ = -1;        // the entry the latest request to arrive asks to start
    quint64 startArrival_ = 0;   // that request's arrival
    QElapsedTimer sinceStart_;
};

}  // namespace ksr
