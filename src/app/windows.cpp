#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include "app/application.h"
#include "platform/dispatcher.h"
#include "platform/startup_trace.h"
#include "ui/about/about_form.h"
#include "ui/main_window/form2.h"

namespace ksr {

void CreateApplicationWindows(const PlayerServices& services) {
    // The families are asked for as they stand; where the machine lacks them, a face of the same
    // widths keeps the texts inside their fixed boxes.
    for (const char* family : {"Tahoma", "MS Sans Serif", "Arial"}) {
        QFont::insertSubstitutions(QString::fromLatin1(family),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans")});
    }
    SetApplicationTitleListener([](const QString& title) {
        if (Form1) Form1->setWindowTitle(title);
    });
    // Each global reference is set before its creation handler runs.
    Form1 = new TForm1(services);
    TraceStartup("main window built");
    Dispatch([] { Form1->FormCreate(); });
    TraceStartup("main window created");
    Form2 = new TForm2;
    // The media engine starts on its worker thread once the window is seen; a request that needs
    // it first (a file of the command line) waits for it.
    if (services.startEngine) Form1->WhenOnScreen(services.startEngine);
    // The about boxes are never shown at start-up: they are made once the main window is seen,
    // after what else waits for that (the files of the command line go to the engine first).
    Form1->WhenOnScreen([] { DispatchBehind(qApp, [] { CreateAboutBoxes(); }); });
}

void ShowMainWindow() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int left = std::max(0, (screen.width() - Form1->width()) / 2);
    const int top = std::max(0, (screen.height() - Form1->height()) / 2);
    Form1->move(left, top);
    Form1->show();
    Form1->ScheduleColorKeyUpdate();
    // Activated as a window manager would, so the first activation also comes without one.
    Form1->raise();
    Form1->activateWindow();
}

void DestroyApplicationWindows() {
    DestroyAboutBoxes();
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    SetApplicationTitleListener(nullptr);
}

}  // namespace ksr
