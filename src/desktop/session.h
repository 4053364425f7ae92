#pragma once
// The player among the desktop's sessions: which of Qt's platforms shows the window, the end of
// the session.
#include <QByteArray>
#include <QString>
#include <functional>

class QCoreApplication;

namespace ksr {

struct DisplayChoice {
    QByteArray platform;  // for Qt's -platform; empty: Qt decides (the user's QT_QPA_PLATFORM)
    QString error;        // no display the window could be shown on
};
// The window places itself and is shaped by its colour key, which Wayland clients may not do,
// so an X display (XWayland on a Wayland session) is preferred whenever one answers.
DisplayChoice ChooseDisplayPlatform();
// Closes the connection the choice made to the X display, once Qt has made its own.
void ReleaseDisplayProbe();

// SIGTERM, SIGHUP, the session manager's request to save and quit, and an end of the loop that
// did not come from the window run closeWindow once, so the window closes as its own close
// button closes it.
void CloseOnSessionEnd(QCoreApplication& app, std::function<void()> closeWindow);

}  // namespace ksr
