#pragma once
// The whole main window on real widgets (offscreen), built on a scripted device unless a test
// hands it another one. Reports of the default handler are collected instead of shown.
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/player_core.h"
#include "support/scripted_device.h"
#include "ui/main_window/form1.h"

namespace ksr::test {

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the four windows and shows the main window as the program does; the timers are
    // stopped afterwards unless asked for, so that ticks come only from Tick().
    void StartPlayer(bool liveTimers = false);
    // One tick of each of the three timers, in their order.
    void Tick(int count = 1);
    void ProcessEvents(int ms = 0);

    void WriteStateFile(const QByteArray& content);
    std::optional<QByteArray> ReadStateFile() const;
    // A program directory of the test's own (to break the skin catalogue); null = the build's.
    void UseProgramDirectory(const QString& dir);
    // The next file dialogs answer with these (nullopt = cancel), in order.
    void AnswerDialogs(std::vector<std::optional<QString>> answers);

    TForm1& form() { return *Form1; }

    ScriptedDevice device;
    ScriptedWaveOut waveOut;
    MediaDevice* media = &device;
    WaveOutVolume* volume = &waveOut;
    // What starts the engine once the window is seen (none for the scripted device).
    std::function<void()> startEngine;
    // The core the window is handed, made as the program makes it (on media and volume).
    std::unique_ptr<PlayerCore> core;
    QStringList reports;
    QTemporaryDir config;
    QTemporaryDir scratch;

private:
    std::vector<std::optional<QString>> answers_;
    QByteArray saved_config_home_;
    QByteArray saved_cache_home_;  // the tag reader's covers go to config's folder too
    QString saved_cwd_;
};

}  // namespace ksr::test
