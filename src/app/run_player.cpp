#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "app/application.h"
#include "app/engine_when_listed.h"
#include "app/kept_player.h"
#include "app/window_commands.h"
#include "desktop/command_line.h"
#include "desktop/intake.h"
#include "desktop/language.h"
#include "desktop/mpris.h"
#include "desktop/session.h"
#include "desktop/single_instance.h"
#include "platform/dispatcher.h"
#include "platform/font_warmup.h"
#include "media/loader/media_module.h"
#include "media/loader/module_devices.h"
#include "platform/startup_trace.h"

namespace ksr {
namespace {

QByteArray CurrentFolder() {
    QByteArray folder;
    if (char* cwd = ::getcwd(nullptr, 0)) {
        folder = cwd;
        std::free(cwd);
    }
    return folder.isEmpty() ? QByteArrayLiteral("/") : folder;
}

// Under the application object that speaks the user's language before the window's does.
bool HandOverWithoutDisplay(const ResolvedArguments& resolved, bool enqueue) {
    SingleInstance instance;
    QStringList reports;
    if (instance.Start(resolved.paths, enqueue, true, &reports) != SingleInstance::Role::HandedOver) return false;
    WriteReports(resolved.reports + reports);
    return true;
}

}  // namespace

int RunPlayer(int argc, char** argv) {
    TraceStartup("main");
    std::vector<QByteArray> args(argv, argv + argc);
    // The usage and the first reports come before the window's application: one of the core's
    // carries the language's translators until then.
    QByteArray programName = argc > 0 ? QByteArray(argv[0]) : QByteArrayLiteral("ksr");
    // Its first argument is what the usage names: the program as started, without its folder.
    QByteArray shownName = programName.mid(programName.lastIndexOf('/') + 1);
    char* earlyArgs[] = {shownName.data(), nullptr};
    int earlyCount = 1;
    std::optional<QCoreApplication> early(std::in_place, earlyCount, earlyArgs);
    InstallLanguage(*early);
    const CommandLine commandLine = ParseCommandLine(args);
    if (commandLine.exitCode >= 0) {
        std::fputs(commandLine.standardOutput.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.standardError.toLocal8Bit().constData(), stderr);
        return commandLine.exitCode;
    }
    // Before anything else that takes time, so that it runs beside all of it.
    FontWarmup fonts;
    const ResolvedArguments resolved = ResolveArguments(commandLine.arguments, CurrentFolder());
    const DisplayChoice display = ChooseDisplayPlatform();
    if (!display.error.isEmpty()) {
        // A terminal without a display can still hand its files to the player on the desktop.
        if (!commandLine.newInstance && HandOverWithoutDisplay(resolved, commandLine.enqueue)) return 0;
        WriteReports({display.error});
        return 1;
    }
    // Qt sees none of the user's arguments: the command line is the player's own, so a file
    // named like one of Qt's options is still a file.
    QByteArray platformOption = "-platform", platform = display.platform;
    std::vector<char*> qtArgs{programName.data()};
    if (!platform.isEmpty()) {
        qtArgs.push_back(platformOption.data());
        qtArgs.push_back(platform.data());
    }
    int qtArgc = int(qtArgs.size());
    qtArgs.push_back(nullptr);
    early.reset();
    TraceStartup("application to be made");
    QApplication app(qtArgc, qtArgs.data());
    TraceStartup("application made");
    ReleaseDisplayProbe();
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryId));
    InstallLanguage(app);

    WriteReports(resolved.reports);
    // The bus is asked whether a player runs while this one's window is made; the window is
    // shown only once the name is this launch's.
    SingleInstance instance;
    instance.Claim(resolved.paths, commandLine.enqueue, !commandLine.newInstance);

    SetApplicationTitle(QStringLiteral("ksr3.1"));
    // The engine is a module of its own, loaded when the engine starts; these stand in for it
    // until then.
    MediaModule& engine = MediaModule::ForThisProgram();
    ModuleWaveOut waveOut(engine);
    ModuleMediaDevice device(engine, &waveOut);
    PlayerCore core(&device, &waveOut);
    PlayerServices services;
    services.playlist = &core.playlist;
    services.playback = &core.playback;
    services.tags = &core.tags;
    services.media = &device;
    services.waveOut = &waveOut;
    services.startEngine = [&engine, &core] { StartEngineWhenListed(core.playlist, engine); };
    CreateApplicationWindows(services);

    QStringList handOverReports;
    if (instance.Settle(&handOverReports) == SingleInstance::Role::HandedOver) {
        WriteReports(handOverReports);
        DestroyApplicationWindows();
        return 0;
    }
    TraceStartup("single instance claimed");
    // Files to play need the engine as soon as the window is seen: its start (tens of
    // milliseconds, on its own thread) goes beside the window's first paint, not after it. A
    // launch that hands its files over never starts it; a bare launch starts it once the
    // window is on the screen.
    if (!resolved.paths.empty()) engine.StartEngineInBackground();
    ShowMainWindow();
    TraceStartup("main window shown");

    WindowCommands commands(Form1);
    // The files of the command line, and those handed over meanwhile, once the window is seen.
    // A start without files takes up the kept playlist; a start with files begins with them, as
    // it always did. Either leaves its playlist kept at the end, unless --fresh; a player that
    // ends before its window was seen never took the list up, so it leaves it alone.
    WindowKeptPlayer keptPlayer(Form1, core.playback);
    const KeptFiles keptFiles = KeptPlaylistFiles();
    bool keeping = false;
    Form1->WhenOnScreen([&] {
        keeping = !commandLine.fresh;
        RestoreKeptModes(keptPlayer, keptFiles);
        if (keeping && commandLine.arguments.empty()) {
            const KeptRestore restored = RestoreKeptPlaylist(core.playlist, keptPlayer, keptFiles);
            WriteReports(restored.reports);
            keeping = restored.mayReplace;
        }
        WriteReports(TakeArguments(commands, resolved.paths, commandLine.enqueue));
        instance.Attach(&commands);
    });
    Mpris mpris(&commands, &instance.Requests());
    mpris.Publish();
    CloseOnSessionEnd(app, [&commands] { commands.Quit(); });

    TraceStartup("desktop services published");
    const int rc = app.exec();
    // The window is closed but still there: its selection and the track's place are read now.
    if (keeping) WriteReports(SaveKeptPlaylist(core.playlist, keptPlayer, keptFiles));
    DestroyApplicationWindows();
    engine.FinishEngineStart();  // a start still under way ends before the program does
    return rc;
}

}  // namespace ksr
