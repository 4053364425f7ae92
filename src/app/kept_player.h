#pragma once
#include "session/kept_playlist.h"

namespace ksr {

class Playback;
class TForm1;

// The keeping's view of the player: the chosen entry is the list's selection, as for playback.
class WindowKeptPlayer : public KeptPlayer {
public:
    WindowKeptPlayer(TForm1* form, Playback& playback) : form_(form), playback_(playback) {}
    int ChosenEntry() override;
    int PositionMs(int entry) override;
    void ChooseEntry(int index) override;
    void OpenChosenAt(int ms) override;
    std::vector<std::pair<QByteArray, QByteArray>> Modes() override;
    void SetMode(const QByteArray& key, const QByteArray& value) override;

private:
    bool IsLoaded(int entry);
    TForm1* form_;
    Playback& playback_;
};

}  // namespace ksr
