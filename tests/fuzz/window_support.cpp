/*
 * Builds one main window over scripted devices when a target first needs it, and keeps it until
 * the process ends. ThePlayer() holds that single Player, so the first call that reaches it also
 * does the whole start-up. Reports and the dialog answer live there and carry over from one input
 * to the next until taken or replaced.
 */
#include "fuzz/window_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include "app/application.h"
#include "fuzz/fuzz_target.h"
#include "platform/dialogs.h"
#include "platform/dispatcher.h"
#include "platform/paths.h"
#include "support/scripted_device.h"

namespace ksr::fuzz {

namespace {

QStringList CopySkins(const QString& to) {
    const QDir from(QString::fromUtf8(KSR_SKINS_DIR));
    const QStringList skins = from.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& skin : skins) {
        // Makes the parents too, so the target folder exists by the time skins.txt is copied.
        QDir().mkpath(to + '/' + skin);
        for (const QString& file : QDir(from.filePath(skin)).entryList(QDir::Files))
            QFile::copy(from.filePath(skin) + '/' + file, to + '/' + skin + '/' + file);
    }
    QFile::copy(from.filePath(QStringLiteral("skins.txt")), to + QStringLiteral("/skins.txt"));
    if (skins.isEmpty()) Broken("the build drew no skins", __FILE__, __LINE__);
    return skins;
}

struct Player {
    test::ScriptedDevice device;
    test::ScriptedWaveOut waveOut;
    // Takes pointers to device and waveOut, so both are declared above it and constructed first.
    PlayerCore core{&device, &waveOut};
    QStringList reports;
    QString answer;
    QStringList skins;

    Player() {
        QDir().mkpath(ScratchPath(QStringLiteral("config")));
        skins = CopySkins(ScratchPath(QStringLiteral("program/Bin/skins")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ScratchPath(QStringLiteral("config"))));
        SetProgramDirectoryForTesting(ScratchPath(QStringLiteral("program")) + '/');
        SetReportSink([this](const QString& m) { reports << m; });
        // Reads answer when a dialog asks, not now, so one AnswerDialogsWith holds until the next.
        TFileDialog::SetScript([this](const TFileDialog&) -> std::optional<QString> { return answer; });
        SetApplicationTitle(QStringLiteral("ksr3.1"));
        CreateApplicationWindows({&device, &waveOut, nullptr, &core.playlist, &core.playback,
                                  &core.tags});  // the scripted device needs no engine
        for (TTimer* t : {Form1->Timer1, Form1->Timer2, Form1->Timer3}) t->SetEnabled(false);
        ShowMainWindow();
        QApplication::processEvents();
        reports.clear();
    }
};

Player& ThePlayer() {
    // Never destroyed: the windows outlive every input, and the process ends without a tear-down.
    static Player* player = new Player;
    return *player;
}

}  // namespace

TForm1& Window() {
    ThePlayer();
    return *Form1;
}

QStringList TakeReports() {
    QStringList r;
    r.swap(ThePlayer().reports);
    return r;
}

void AnswerDialogsWith(const QString& path) { ThePlayer().answer = path; }

QString ProgramFolder() { return ScratchPath(QStringLiteral("program")); }

QStringList ShippedSkins() { return ThePlayer().skins; }

// isHidden() is the panel's own flag, so the result does not depend on the window around it being
// visible.
Placement PlacementOf(TForm1& w) { return {w.Left(), w.Top(), !w.Panel1->isHidden()}; }

// QWIDGETSIZE_MAX is 16777215: 16777216 gives 16777215, and -24 stays -24.
int32_t PlacedAt(int32_t saved) { return std::clamp<int32_t>(saved, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }

QString WriteStateFile(const QByteArray& bytes) {
    const QString path = WindowStateFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    QFile f(path);
    KSR_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    return folder;
}

void LetTheLoopRun() {
    QApplication::processEvents();
    // Outside a running event loop processEvents() leaves deferred deletions waiting, so they are
    // sent explicitly, here for every receiver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace ksr::fuzz
