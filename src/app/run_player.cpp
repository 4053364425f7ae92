#include <QApplication>

#include "app/application.h"
#include "platform/dispatcher.h"
#include "platform/media/engine_start.h"
#include "platform/media/gst_media_device.h"
#include "platform/media/pipeline_wave_out.h"

namespace ksr {

int RunPlayer(int argc, char** argv) {
    // The engine starts beside the window, which shows without waiting for it.
    StartEngineInBackground();
    QApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("ksr3.1"));
    PipelineWaveOut waveOut;
    GstMediaDevice device(&waveOut);
    PlayerServices services;
    services.media = &device;
    services.waveOut = &waveOut;
    CreateApplicationWindows(services);
    ShowMainWindow();
    const int rc = app.exec();
    DestroyApplicationWindows();
    EnsureEngine();  // a start still under way ends before the program does
    return rc;
}

}  // namespace ksr
