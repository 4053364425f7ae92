#pragma once
#include "desktop/player_commands.h"

namespace ksr {

class TForm1;

// The desktop's commands over the main window: each runs the handler of the matching button or
// command through the default handler, so it does exactly what a click does.
class WindowCommands : public PlayerCommands {
public:
    explicit WindowCommands(TForm1* form) : form_(form) {}

    void Play() override;
    void Pause() override;
    void Stop() override;
    void Next() override;
    void Previous() override;
    void SetPosition(int ms) override;
    int Add(const QByteArray& path, QStringList& reports) override;
    int EntryCount() override;
    void StartEntry(int index) override;
    void StartHandedEntry(int index) override;
    void Raise() override;
    void Quit() override;
    PlaybackStatus Status() override;
    CurrentTrack Track() override;
    int PositionMs() override;
    int ShownPositionMs() override;
    double Volume() override;
    void SetVolume(double volume) override;
    LoopMode Loop() override;
    void SetLoop(LoopMode mode) override;
    bool Shuffle() override;
    void SetShuffle(bool on) override;
    const Playlist* Entries() override;
    void RemoveEntry(int index) override;

private:
    bool Loaded() const;
    TForm1* form_;
};

}  // namespace ksr
