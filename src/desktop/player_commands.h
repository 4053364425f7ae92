#pragma once
// What the desktop's controls (command line, a second launch, media keys and applets) may ask of
// the player and read from it. The player implements it over its own handlers, so an action from
// outside does exactly what the matching button or command does.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "tags/track_tags.h"

#include "playback/loop_mode.h"

namespace ksr {

enum class PlaybackStatus { Stopped, Playing, Paused };

// The entry the player has open (its track), as the window shows it.
struct CurrentTrack {
    bool loaded = false;   // a path has been handed to the media device
    int entry = -1;        // the playlist entry loaded, -1 for none (or one removed since)
    QString title;         // the name the title line shows
    QByteArray path;       // as the playlist holds it (a bare name resolves against the current folder)
    int lengthMs = 0;      // 0 while no device is open
    quint64 id = 0;        // the entry's id in the playlist, while entry is not -1
    std::shared_ptr<const TrackTags> tags;  // its entry's tags, once read; none for a removed entry
};

class Playlist;

class PlayerCommands {
public:
    virtual ~PlayerCommands() = default;

    virtual void Play() = 0;         // the Play button, or the selected entry when nothing is loaded
    virtual void Pause() = 0;        // the Pause button, only while playing
    virtual void Stop() = 0;         // the Stop button
    virtual void Next() = 0;         // the To end button; the monitor then moves on
    virtual void Previous() = 0;     // the entry before the selected one, started as a double-click
    virtual void SetPosition(int ms) = 0;  // as a click on the seek bar at that place

    // Appends what path (absolute) names, as a drop does: a file, a folder's media files, a
    // playlist file's entries. Returns the number of entries added; what a list left out goes to
    // reports. A list that cannot be read raises KsrError.
    virtual int Add(const QByteArray& path, QStringList& reports) = 0;
    virtual int EntryCount() = 0;
    // Starts an entry as a double-click on its row does.
    virtual void StartEntry(int index) = 0;
    // Starts an entry that was handed over from outside (arguments, a second launch, OpenUri).
    virtual void StartHandedEntry(int index) { StartEntry(index); }

    virtual void Raise() = 0;
    virtual void Quit() = 0;         // as the window's close button

    virtual PlaybackStatus Status() = 0;
    virtual CurrentTrack Track() = 0;
    virtual int PositionMs() = 0;
    // Where the window last showed the track to be, within a tick of PositionMs and without
    // asking the engine: enough for a watch that only looks for a jump.
    virtual int ShownPositionMs() { return PositionMs(); }
    virtual double Volume() = 0;     // 0 ... 1, the slider's volume
    virtual void SetVolume(double volume) = 0;

    // The advance's modes, as the L and S keys set them.
    virtual LoopMode Loop() { return LoopMode::Playlist; }
    virtual void SetLoop(LoopMode) {}
    virtual bool Shuffle() { return false; }
    virtual void SetShuffle(bool) {}
    // The playlist itself, to read and watch (nothing without one).
    virtual const Playlist* Entries() { return nullptr; }
    // Removes an entry as the "Удал." label does with that row selected.
    virtual void RemoveEntry(int) {}
};

}  // namespace ksr
