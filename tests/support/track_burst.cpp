/*
 * Restarts one file on a device again and again with random pauses between, handling Qt events
 * before and after each pause and closing the device at the end.
 */
#include "support/track_burst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <random>

#include "platform/errors.h"

namespace ksr::test {

int StartTracksInABurst(MediaDevice& device, const QByteArray& file, int rounds, int pauseMs, double seconds) {
    std::minstd_rand pauses(std::random_device{}());
    QElapsedTimer timer;
    timer.start();
    int round = 0;
    // The time is checked between rounds only, so a round under way is finished.
    for (; round < rounds && timer.elapsed() < qint64(seconds * 1000); ++round) {
        device.Close();
        device.SetFileName(file);
        device.Open();
        device.SetPosition(0);
        device.SetNextFileName(file);
        try {
            device.Play();
        } catch (const KsrError&) {
            // The one report that no sound output could be opened.
        }
        QCoreApplication::processEvents();
        // The added 1 makes pauseMs itself reachable: 5 gives pauses of 0 to 5 ms.
        if (pauseMs > 0) QThread::msleep(static_cast<unsigned long>(pauses() % unsigned(pauseMs + 1)));
        QCoreApplication::processEvents();
        (void)device.Position();
    }
    device.Close();
    return round;
}

}  // namespace ksr::test
