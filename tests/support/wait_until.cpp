/*
 * Polls a condition while handling Qt events, sleeping briefly between polls.
 */
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace ksr::test {

bool WaitUntil(const std::function<bool()>& done, double seconds) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The condition is tested before the time, so even zero seconds gives it one chance.
        if (done()) return true;
        if (timer.elapsed() >= qint64(seconds * 1000)) return false;
        QThread::msleep(5);
    }
}

void Pass(double seconds) { WaitUntil([] { return false; }, seconds); }

}  // namespace ksr::test
