/*
 * Chooses Qt's platform by trying a real connection to the X display, and funnels the ways a
 * session can end into one call of the window's close function. A connection that answered stays
 * open until ReleaseDisplayProbe, which is to be called once Qt has its own. A signal only writes
 * a byte to a socket pair; a notifier reads it on the event loop, where closing runs as ordinary
 * code.
 */
#include "desktop/session.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "desktop/reports.h"

namespace ksr {
namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
    // Only what is safe in a signal handler: the loop reads the byte and closes the window.
    const char byte = 1;
    // The end is non-blocking, so a full buffer fails the write instead of hanging the handler;
    // the unread bytes wake the loop anyway.
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Held until Qt has its own connection: an X server resets when its last client leaves, and a
// connection made during the reset fails.
xcb_connection_t* g_displayProbe = nullptr;

bool XDisplayAnswers(const QByteArray& display) {
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    // xcb_connect returns an object even on failure, so the error is asked for and the failed
    // object is disconnected to free it.
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (ok) {
        ReleaseDisplayProbe();
        g_displayProbe = c;
    } else if (c) {
        xcb_disconnect(c);
    }
    return ok;
}

}  // namespace

void ReleaseDisplayProbe() {
    if (g_displayProbe) xcb_disconnect(g_displayProbe);
    g_displayProbe = nullptr;
}

DisplayChoice ChooseDisplayPlatform() {
    DisplayChoice choice;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return choice;
    const QByteArray x = qgetenv("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!x.isEmpty() && XDisplayAnswers(x)) {
        choice.platform = "xcb";
    } else if (!wayland) {
        choice.error = x.isEmpty()
                           ? QCoreApplication::translate("Reports", "нет дисплея для окна: не заданы ни DISPLAY, ни WAYLAND_DISPLAY")
                           : QCoreApplication::translate("Reports", "не удалось подключиться к X-дисплею \"%1\"").arg(QString::fromLocal8Bit(x));
    }
    return choice;
}

void CloseOnSessionEnd(QCoreApplication& app, std::function<void()> closeWindow) {
    // Copies of close share this one function, so emptying it through one connection disarms the
    // others.
    auto once = std::make_shared<std::function<void()>>(std::move(closeWindow));
    const auto close = [once] {
        if (!*once) return;
        // Emptied before the call, since closing the window may end the loop and emit aboutToQuit,
        // which runs this again.
        auto f = std::move(*once);
        *once = nullptr;
        f();
    };
    const bool firstCall = g_signalPipe[0] < 0;
    if (firstCall && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        WriteDiagnostic(QStringLiteral("SIGTERM and SIGHUP will end the player without closing its window: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
    } else if (firstCall) {
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [close] {
            // Several signals waiting together are drained as one close.
            char buffer[16];
            [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], buffer, sizeof buffer);
            close();
        });
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGHUP, &sa, nullptr);
    }
    // Whatever ends the loop without closing the window first (a session manager's last word)
    // still closes it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, close);
    if (auto* gui = qobject_cast<QGuiApplication*>(&app)) {
        QObject::connect(gui, &QGuiApplication::commitDataRequest, gui, [close](QSessionManager&) { close(); });
    }
}

}  // namespace ksr
