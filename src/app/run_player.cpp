#include <QApplication>

#include "app/application.h"
#include "platform/dispatcher.h"

namespace ksr {

int RunPlayer(int argc, char** argv) {
    QApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("ksr3.1"));
    // MEDIA: the real device is wired here once it lands.
    PlayerServices services;
    CreateApplicationWindows(services);
    ShowMainWindow();
    const int rc = app.exec();
    DestroyApplicationWindows();
    return rc;
}

}  // namespace ksr
