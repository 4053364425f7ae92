#pragma once
#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "media/media_device.h"
#include "media/wave_out.h"

namespace ksr {

class MediaModule;

// The output volume the program is built on before its engine is there. Until the module has
// loaded it answers as the engine's volume does before the engine has started: the gain is taken
// to be there and the value is held. At the first call after the load it makes the engine's own,
// hands it the value and forwards from then on; without a module there is no gain.
class ModuleWaveOut : public WaveOutVolume {
public:
    explicit ModuleWaveOut(MediaModule& module);
    ~ModuleWaveOut() override;

    bool HasVolumeControl() const override;
    uint32_t Read() const override;
    void Write(uint32_t value) override;

    // The engine's volume, made here once the module is loaded; null before, or without one.
    WaveOutVolume* Engine() const;

private:
    // True once the load is over (the engine's volume made, or none to make); never waits.
    bool Settle() const;

    MediaModule& module_;
    mutable std::unique_ptr<WaveOutVolume> engine_;
    mutable bool settled_ = false;
    uint32_t value_ = kFullVolume;
};

// The media device the program is built on before its engine is there. Until the module has
// loaded it answers as a freshly made engine device: it holds the file names and the display,
// is not open, and what needs an open device fails. Open loads the module (or waits for the load
// under way); every other request answers at once. After the load it makes the engine's device on
// the calling (GUI) thread, hands it what it holds and forwards everything to it. Without a
// module, Open fails as on an engine that has nothing to play with.
class ModuleMediaDevice : public MediaDevice {
public:
    // volume: the output volume whose gains the engine's device applies (null: full volume). It
    // must outlive this device, whose engine device listens to the engine's volume to the end.
    ModuleMediaDevice(MediaModule& module, ModuleWaveOut* volume);
    ~ModuleMediaDevice() override;

    void SetFileName(const QByteArray& path) override;
    QByteArray FileName() const override;
    void SetNextFileName(const QByteArray& path) override;
    void SetDisplay(QWidget* window) override;
    QWidget* Display() const override;

    void Open() override;
    void Close() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void HoldPaused() override;
    void SetPosition(int ms) override;
    int Position() override;
    int Length() override;
    int Mode() override;
    DisplayRectangle GetDisplayRect() override;
    void SetDisplayRect(const DisplayRectangle& r) override;
    bool IsOpen() const override;
    bool StoppedByItself() override;

    // The engine's device once made; null before, or without a module.
    MediaDevice* Engine() const { return engine_.get(); }

private:
    // The engine's device, made at the first call after the load; null until then. Never waits.
    MediaDevice* Settled();
    // As Settled, for a request that fails on a device never opened: raises as that does.
    MediaDevice& EngineOrFail();

    MediaModule& module_;
    ModuleWaveOut* volume_;
    std::unique_ptr<MediaDevice> engine_;
    bool settled_ = false;
    QByteArray file_;
    QByteArray next_;
    QPointer<QWidget> display_;
};

}  // namespace ksr
