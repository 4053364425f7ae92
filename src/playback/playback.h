#pragma once
// Playback: the player state, the media device and every decision of the transport, the loading
// of tracks, the held buttons, the end of a track and the advance through the playlist. It knows
// the window only through what the window hands it (PlaybackScreen); the window's handlers call
// in here and show what it says. GUI thread only.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/controls/hidden_controls.h"
#include "playback/loop_mode.h"
#include "playback/player_state.h"
#include "playback/shuffle_order.h"

class QWidget;

namespace ksr {

class MediaDevice;
class Playlist;
class WaveOutVolume;

// What playback needs of the window that shows it. Any part may be missing: no widget is then
// touched and no entry is chosen.
struct PlaybackScreen {
    QWidget* videoDisplay = nullptr;   // the picture of a file played from the transport
    QWidget* videoPanel = nullptr;     // hidden around each such Play, so the picture lands redrawn
    // The picture of a playlist entry is measured against it (made after the main window).
    std::function<QWidget*()> pictureWindow;
    std::function<int()> chosenEntry;  // the list's selection, -1 for none; its rules are the list's
    std::function<void(int)> chooseEntry;
    std::function<void()> chooseLastEntry;
    std::function<void()> fitPicture;  // after each Open: the window places the picture
    std::function<void()> showVideoPanel;  // as its toggle shows it; nothing when it is shown
    std::function<void(const QString&)> nameTrack;
};

class Playback : public QObject {
    Q_OBJECT
public:
    Playback(MediaDevice* device, WaveOutVolume* volume, Playlist& playlist);

    void Show(PlaybackScreen screen) { screen_ = std::move(screen); }

    PlayerState State;
    // The track's position and length as the seek bar shows them; the track bar is its view.
    TrackRange Position;

    MediaDevice* Device() const { return device_; }
    // A path has been handed to the device: only then does a transport button act.
    bool Loaded() const;

    // The transport buttons.
    void Play();
    void Stop();
    void Pause();
    void HoldRewind(bool held);
    void HoldForward(bool held);
    void ToStart();
    void ToEnd();

    // Loading: the chosen entry; a file from the open dialog, which joins the playlist once it
    // opened; the files of a folder, which join it as far as they opened.
    void OpenTrack();
    // The chosen entry as a file handed over from outside (the command line, a file manager, the
    // desktop's media controls) is played: a picture shows in the video panel, shown for it.
    void OpenTrackInPanel();
    // The chosen entry opened paused at ms, nothing heard (a track taken up where it was left);
    // at or past its end it stands at the start, so the advance does not run on by itself.
    void OpenTrackAt(int ms);
    void OpenFile(const QByteArray& path);
    void AddFiles(const std::vector<QByteArray>& names);
    // The entry step entries on from the chosen one (the first after the last, the last before
    // the first; shuffled, one on is the pass's next), opened.
    void StepTrack(int step);

    // Seeking: a seek stops the device, lands, and plays on only if it was playing.
    void StopForSeek();
    void LandSeek(long long target);
    void SeekTo(long long target);
    void SeekBy(int ms);
    void EndSeekDrag();

    // The monitor's deciding steps, in the order its tick takes them.
    void DetectEnd();
    void AdvancePlaylist();
    void FollowDevice();
    void StepHeldButtons();
    // Tells the device which entry the advance would open, so it can run on into it.
    void QueueNextEntry();
    // The entry the advance opens when the track ends, -1 to stop there. In list order the next
    // one, after the last the first (or a stop without loop); with loop Track the same again;
    // shuffled, the next of the pass.
    int NextEntryIndex() const;

    // The playlist entry whose track is loaded, while it is in the list: it stays that entry when
    // the selection moves or the entry is dragged.
    std::optional<quint64> LoadedEntry() const;

    // The modes of the advance; whoever keeps them across starts reads and sets them here.
    LoopMode Loop() const { return loop_; }
    void SetLoop(LoopMode mode);
    bool Shuffle() const { return shuffle_; }
    void SetShuffle(bool on);

    // The output volume (0 when there is no control of it).
    uint32_t Volume() const;
    void SetVolume(uint32_t value);

private:
    // The one place the track's own state starts again, before a track is loaded.
    void LeaveTrack();
    void OpenChosenEntry(int ms, QWidget* display);
    QWidget* PictureWindow() const;
    int ChosenEntry() const { return screen_.chosenEntry ? screen_.chosenEntry() : -1; }
    void PlayThroughVideoPanel();
    void FollowPlaylist();
    MediaDevice* device_;
    WaveOutVolume* volume_;
    Playlist& playlist_;
    PlaybackScreen screen_;
    LoopMode loop_ = LoopMode::Playlist;
    bool shuffle_ = false;
    ShuffleOrder order_;
    std::optional<quint64> loadedEntry_;
};

}  // namespace ksr
