/*
 * Surrounds each test with a private environment and runs the main window in it. SetUp saves the
 * process-wide settings and redirects them, along with the hooks for reports and file dialogs;
 * StartPlayer then builds the core and hands the windows pointers into it. TearDown undoes this,
 * windows first. As environment, hooks and Form1 are global, only one such fixture can be active
 * in a process at a time.
 */
#include "support/player_fixture.h"

#include <QDir>
#include <QFile>

#include "app/application.h"
#include "platform/dialogs.h"
#include "platform/dispatcher.h"
#include "platform/paths.h"
#include "support/wait_until.h"

namespace ksr::test {

void PlayerFixture::SetUp() {
    ASSERT_TRUE(config.isValid());
    ASSERT_TRUE(scratch.isValid());
    // The old value must be read before it is replaced below; a null array records that the
    // variable was not set.
    saved_config_home_ = qgetenv("XDG_CONFIG_HOME");
    saved_cwd_ = QDir::currentPath();
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    saved_cache_home_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", (config.path() + QStringLiteral("/cache")).toLocal8Bit());
    SetProgramDirectoryForTesting(QStringLiteral(KSR_BUILD_DIR));
    SetReportSink([this](const QString& m) { reports << m; });
    // Each dialog uses up one answer from the front of the queue. An empty queue acts as a cancel,
    // so an unexpected dialog cannot hang the test.
    TFileDialog::SetScript([this](const TFileDialog&) -> std::optional<QString> {
        if (answers_.empty()) return std::nullopt;
        std::optional<QString> answer;
        answer.swap(answers_.front());
        answers_.erase(answers_.begin());
        return answer;
    });
    SetApplicationTitle(QStringLiteral("ksr3.1"));
}

void PlayerFixture::TearDown() {
    // The windows hold pointers to the playlist, playback and tags inside core, so they must go
    // before it.
    DestroyApplicationWindows();
    core.reset();
    // Both hooks captured this fixture and must not outlive it.
    TFileDialog::SetScript(nullptr);
    SetReportSink(nullptr);
    SetProgramDirectoryForTesting(QString());
    // Setting a variable back to empty would not be the same as unsetting it.
    if (saved_config_home_.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", saved_config_home_);
    if (saved_cache_home_.isNull()) qunsetenv("XDG_CACHE_HOME");
    else qputenv("XDG_CACHE_HOME", saved_cache_home_);
    QDir::setCurrent(saved_cwd_);
}

void PlayerFixture::StartPlayer(bool liveTimers) {
    core = std::make_unique<PlayerCore>(media, volume);
    PlayerServices services;
    services.playlist = &core->playlist;
    services.playback = &core->playback;
    services.tags = &core->tags;
    services.media = media;
    services.waveOut = volume;
    services.startEngine = startEngine;
    CreateApplicationWindows(services);
    // Switched off before events are processed below, so that no timeout gets in there.
    if (!liveTimers) {
        Form1->Timer1->SetEnabled(false);
        Form1->Timer2->SetEnabled(false);
        Form1->Timer3->SetEnabled(false);
    }
    ShowMainWindow();
    ProcessEvents();
    // What waits for the window to be seen (the about boxes, the folder browser) is there too.
    WaitUntil([] { return Form1->ReachedScreen(); }, 30);
}

void PlayerFixture::Tick(int count) {
    for (int i = 0; i < count; ++i) {
        Form1->Timer1->Tick();
        Form1->Timer2->Tick();
        Form1->Timer3->Tick();
    }
}

// Divided as a floating-point number: 50 ms becomes 0.05 s, where whole numbers would give 0.
void PlayerFixture::ProcessEvents(int ms) { Pass(ms / 1000.0); }

void PlayerFixture::WriteStateFile(const QByteArray& content) {
    QDir().mkpath(config.path() + QStringLiteral("/ksr3.1"));
    QFile f(WindowStateFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// No value means the file could not be opened, which differs from an empty file.
std::optional<QByteArray> PlayerFixture::ReadStateFile() const {
    QFile f(WindowStateFilePath());
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

void PlayerFixture::UseProgramDirectory(const QString& dir) { SetProgramDirectoryForTesting(dir); }

// Replaces whatever answers were left over.
void PlayerFixture::AnswerDialogs(std::vector<std::optional<QString>> answers) { answers_ = std::move(answers); }

}  // namespace ksr::test
