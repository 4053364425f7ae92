/*
 * Stands in for the engine's volume and media device until the module is loaded, then makes the
 * real ones and forwards to them. Most calls pass through Settle or Settled, which check without
 * waiting whether the load is over and make the switch once. Open is the call that brings the load
 * about. Settings held until then are replayed into the new objects, and if the load failed both
 * stay without an engine for good.
 */
#include "media/loader/module_devices.h"

#include "platform/errors.h"
#include "media/module_table.h"
#include "media/loader/media_module.h"
#include "platform/startup_trace.h"

namespace ksr {

namespace {
// The first open and play of a launch are milestones of its road to the first sound.
void TraceFirst(bool& done, const char* milestone) {
    if (done) return;
    done = true;
    TraceStartup(milestone);
}
// Shared by all devices, so a milestone is traced once per run. The "asked" and "done" flags are
// separate: an Open that throws leaves g_openedTraced false, and the first one to succeed is
// traced.
bool g_openTraced = false;
bool g_openedTraced = false;
bool g_playTraced = false;
bool g_playedTraced = false;
}  // namespace

// --- the volume ------------------------------------------------------------------------------

ModuleWaveOut::ModuleWaveOut(MediaModule& module) : module_(module) {}

ModuleWaveOut::~ModuleWaveOut() = default;

// Const because plain reads can trigger the switch, hence the mutable members. While the load is
// not over nothing is recorded, and the next call asks again.
bool ModuleWaveOut::Settle() const {
    if (settled_) return true;
    if (!module_.EngineReady()) return false;
    if (const KsrMediaModule* engine = module_.Engine()) {
        engine_.reset(engine->create_volume());
        // Hands over the level held so far, so a volume set during launch is not lost.
        engine_->Write(value_);
    }
    // Set even when there is no module. From then on a null engine_ means "no gain" rather than
    // "not yet".
    settled_ = true;
    return true;
}

WaveOutVolume* ModuleWaveOut::Engine() const { return Settle() ? engine_.get() : nullptr; }

bool ModuleWaveOut::HasVolumeControl() const {
    if (!Settle()) return true;
    return engine_ && engine_->HasVolumeControl();
}

// Three answers: the held value before the switch, the engine's after it, and 0 when the load
// ended without a module.
uint32_t ModuleWaveOut::Read() const {
    if (!Settle()) return value_;
    return engine_ ? engine_->Read() : 0;
}

void ModuleWaveOut::Write(uint32_t value) {
    if (!Settle()) {
        // value_ matters only up to the switch. A 30000 written here reads back as 30000 and is
        // what Settle passes on; later writes go to the engine's volume alone.
        value_ = value;
        return;
    }
    if (engine_) engine_->Write(value);
}

// --- the device ------------------------------------------------------------------------------

ModuleMediaDevice::ModuleMediaDevice(MediaModule& module, ModuleWaveOut* volume) : module_(module), volume_(volume) {}

ModuleMediaDevice::~ModuleMediaDevice() = default;

MediaDevice* ModuleMediaDevice::Settled() {
    if (settled_) return engine_.get();
    if (!module_.EngineReady()) return nullptr;
    // Set before the device is made, so the making is tried once; later calls return engine_ as it
    // stands, null included.
    settled_ = true;
    const KsrMediaModule* engine = module_.Engine();
    if (!engine) return nullptr;
    // Asking the volume for its engine settles it first, so the new device is given a volume that
    // has already received the held level.
    engine_.reset(engine->create_device(volume_ ? volume_->Engine() : nullptr));
    engine_->SetFileName(file_);
    if (!next_.isEmpty()) engine_->SetNextFileName(next_);
    // display_ is a QPointer, so a window destroyed before the switch reads as null and is not
    // handed on.
    if (display_) engine_->SetDisplay(display_);
    return engine_.get();
}

MediaDevice& ModuleMediaDevice::EngineOrFail() {
    MediaDevice* engine = Settled();
    // A load still under way and a load that failed raise the same error here, because in both
    // cases no device has been opened.
    if (!engine) throw KsrError(QString::fromLatin1(kNoDeviceOpen));
    return *engine;
}

void ModuleMediaDevice::SetFileName(const QByteArray& path) {
    // Stored before Settled is called, since that may make the device in this very call and reads
    // file_. The device then gets the same path twice.
    file_ = path;
    if (MediaDevice* engine = Settled()) engine->SetFileName(path);
}

// Const, so it cannot make the switch; it answers from the held name until another call has made
// the device.
QByteArray ModuleMediaDevice::FileName() const { return engine_ ? engine_->FileName() : file_; }

void ModuleMediaDevice::SetNextFileName(const QByteArray& path) {
    next_ = path;
    if (MediaDevice* engine = Settled()) engine->SetNextFileName(path);
}

void ModuleMediaDevice::SetDisplay(QWidget* window) {
    display_ = window;
    if (MediaDevice* engine = Settled()) engine->SetDisplay(window);
}

QWidget* ModuleMediaDevice::Display() const { return engine_ ? engine_->Display() : display_.data(); }

void ModuleMediaDevice::Open() {
    TraceFirst(g_openTraced, "track to be opened");
    // Loads the module or waits for it, so Settled below finds the load over. Null after this
    // means there is no engine, and Open throws.
    module_.EnsureEngine();
    if (MediaDevice* engine = Settled()) {
        engine->Open();
        TraceFirst(g_openedTraced, "track opened");
        return;
    }
    throw KsrError(QString::fromLatin1(kNoMediaEngine));
}

void ModuleMediaDevice::Close() {
    if (MediaDevice* engine = Settled()) engine->Close();
}

void ModuleMediaDevice::Play() {
    TraceFirst(g_playTraced, "play to be asked");
    // Throws unless the engine's device exists, which skips the second milestone.
    EngineOrFail().Play();
    TraceFirst(g_playedTraced, "play asked of the engine");
}
void ModuleMediaDevice::Stop() { EngineOrFail().Stop(); }
void ModuleMediaDevice::Pause() { EngineOrFail().Pause(); }
void ModuleMediaDevice::HoldPaused() { EngineOrFail().HoldPaused(); }
void ModuleMediaDevice::SetPosition(int ms) { EngineOrFail().SetPosition(ms); }
int ModuleMediaDevice::Length() { return EngineOrFail().Length(); }

int ModuleMediaDevice::Position() {
    MediaDevice* engine = Settled();
    return engine ? engine->Position() : 0;
}

int ModuleMediaDevice::Mode() {
    MediaDevice* engine = Settled();
    // Before the switch, or without a module, the device reports itself not ready instead of
    // throwing, so it can be polled at any time.
    return engine ? engine->Mode() : ModeNotReady;
}

DisplayRectangle ModuleMediaDevice::GetDisplayRect() {
    MediaDevice* engine = Settled();
    return engine ? engine->GetDisplayRect() : DisplayRectangle{};
}

void ModuleMediaDevice::SetDisplayRect(const DisplayRectangle& r) {
    if (MediaDevice* engine = Settled()) engine->SetDisplayRect(r);
}

// Looks at engine_ without settling: a device not yet made has never been opened, so false is
// right.
bool ModuleMediaDevice::IsOpen() const { return engine_ && engine_->IsOpen(); }

bool ModuleMediaDevice::StoppedByItself() {
    MediaDevice* engine = Settled();
    return engine && engine->StoppedByItself();
}

}  // namespace ksr
