#pragma once
// A media device driven by a script, at the platform boundary: the playback logic runs against
// it in widget tests, and the real GStreamer device is tested on its own.
#include <QByteArray>
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "media/media_device.h"
#include "media/wave_out.h"

namespace ksr::test {

struct ScriptedMedium {
    int length = 10000;
    int width = 0, height = 0;  // a picture when non-zero
    QString openError;          // non-empty: Open raises this
};

class ScriptedDevice : public MediaDevice {
public:
    // Media by path; a path not in the table fails to open with "File not found".
    std::map<QByteArray, ScriptedMedium> media;
    // Every request, in order, e.g. "Open a.mp3", "Play", "Seek 0", "Stop", "Pause", "Hold", "Close".
    std::vector<std::string> log;
    // When set, Open also needs the path to name an existing file, a bare name in the current
    // directory at the moment of opening (as the real device resolves it).
    bool filesMustExist = false;
    // The current directory at each Open, in order.
    std::vector<QByteArray> openedIn;

    // The element the player says would follow, as last said (not logged: it asks nothing).
    QByteArray nextFile;
    void SetFileName(const QByteArray& path) override { file_ = path; }
    void SetNextFileName(const QByteArray& path) override { nextFile = path; }
    QByteArray FileName() const override { return file_; }
    void SetDisplay(QWidget* window) override { display_ = window; }
    QWidget* Display() const override { return display_; }
    void Open() override;
    void Close() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void HoldPaused() override;
    void SetPosition(int ms) override;
    int Position() override { return position_; }
    int Length() override;
    int Mode() override { return open_ ? mode_ : ModeNotReady; }
    DisplayRectangle GetDisplayRect() override;
    void SetDisplayRect(const DisplayRectangle& r) override;
    bool IsOpen() const override { return open_; }
    bool StoppedByItself() override { return stopped_by_itself_; }

    // Lets time pass: a playing device moves on and stops by itself at its end.
    void Advance(int ms);
    void ClearLog() { log.clear(); }
    DisplayRectangle displayRect;  // as last set
    QWidget* displayAtOpen = nullptr;  // the display the last Open was asked with

private:
    void RequireOpen() const;
    void Note(const std::string& s) { log.push_back(s); }
    QByteArray file_;
    QWidget* display_ = nullptr;
    bool open_ = false;
    int mode_ = ModeNotReady;
    int position_ = 0;
    int length_ = 0;
    ScriptedMedium current_;
    bool stopped_by_itself_ = false;
};

// The output volume as a held value with its capability switchable.
class ScriptedWaveOut : public WaveOutVolume {
public:
    bool capable = true;
    uint32_t value = 0xFFFFFFFFu;
    bool HasVolumeControl() const override { return capable; }
    uint32_t Read() const override { return capable ? value : 0; }
    void Write(uint32_t v) override {
        if (capable) value = v;
    }
};

}  // namespace ksr::test
