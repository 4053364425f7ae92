#pragma once
#include <QByteArray>

class QWidget;

namespace ksr {

// Mode numbers of the media device; the player itself only ever tests for playing and paused.
enum MediaMode : int {
    ModeNotReady = 0,
    ModeStopped = 1,
    ModePlaying = 2,
    ModeRecording = 3,
    ModeSeeking = 4,
    ModePaused = 5,
    ModeOpen = 6,
};

// Destination rectangle of the picture inside the display window; all zero for no picture.
struct DisplayRectangle {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const DisplayRectangle&) const = default;
};

// The media device as the playback logic sees it. Operations marked "fails" raise
// KsrError(kNoDeviceOpen) when no device is open; Open raises with the engine's error text.
// Every other refusal of an open device is silent.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;

    // A plain value (bytes of a path, full or relative to the current directory at Open time).
    virtual void SetFileName(const QByteArray& path) = 0;
    virtual QByteArray FileName() const = 0;
    // The element that would be opened next if the open one ended by itself now (empty: none).
    // A device may start it the moment the open one ends, so the sound runs on without a gap;
    // the next Open of exactly that file then takes it over. A device that cannot ignores it.
    virtual void SetNextFileName(const QByteArray& path) { (void)path; }

    // The window the picture is drawn into; applied at once when a device with a picture is open.
    virtual void SetDisplay(QWidget* window) = 0;
    virtual QWidget* Display() const = 0;

    virtual void Open() = 0;                 // closes an open device first; raises on failure
    virtual void Close() = 0;                // never fails
    virtual void Play() = 0;                 // fails; rewinds first when Position == Length
    virtual void Stop() = 0;                 // fails; position stays
    virtual void Pause() = 0;                // fails; toggles playing <-> paused
    // Fails; a stopped device stands paused where it is, as if it had played there and been
    // paused, with nothing heard. At the end of the element it stays stopped.
    virtual void HoldPaused() = 0;
    virtual void SetPosition(int ms) = 0;    // fails; accurate seek, not playing afterwards
    virtual int Position() = 0;              // 0 ... Length
    virtual int Length() = 0;                // fails; stable for the open element
    virtual int Mode() = 0;                  // never ModePlaying when no device is open
    virtual DisplayRectangle GetDisplayRect() = 0;
    virtual void SetDisplayRect(const DisplayRectangle& r) = 0;

    virtual bool IsOpen() const = 0;
    // True once the device stopped on its own (end of element, or a stop it was not asked for
    // while playing); any request of the player clears it.
    virtual bool StoppedByItself() = 0;
};

}  // namespace ksr
