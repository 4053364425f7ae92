#pragma once
// The playlist kept across starts: its paths as the player's own .pls in the user's config
// folder, beside the window state, and where the player stood in a small file next to it.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace ksr {

class Playlist;

// What the keeping needs of the player around the playlist.
class KeptPlayer {
public:
    virtual ~KeptPlayer() = default;
    // The playing entry, else the selected one; -1 for none.
    virtual int ChosenEntry() = 0;
    // How far the player is into the entry (0 when it is not the loaded track).
    virtual int PositionMs(int entry) = 0;
    virtual void ChooseEntry(int index) = 0;
    // Opens the chosen entry standing at ms, not playing; raises KsrError when it cannot.
    virtual void OpenChosenAt(int ms) = 0;
    // The play modes as the small file holds them ("loop", "shuffle"); a value it cannot take
    // is left alone.
    virtual std::vector<std::pair<QByteArray, QByteArray>> Modes() = 0;
    virtual void SetMode(const QByteArray& key, const QByteArray& value) = 0;
};

struct KeptFiles {
    QString list;   // the entries
    QString place;  // where the player stood
};
// In $XDG_CONFIG_HOME/ksr3.1/ (~/.config when unset).
KeptFiles KeptPlaylistFiles();

struct KeptRestore {
    QStringList reports;
    bool mayReplace = true;  // false: kept files that could not be set aside; the end must not save
};

// Fills the (empty) playlist from the kept files and opens the chosen track at its place. Nothing
// kept is a first start and says nothing; a missing, unreadable or broken part leaves the
// playlist empty, sets the kept files aside (so the next save cannot overwrite them) and reports
// it in one line. A track that no longer opens leaves the list and the selection, and is reported.
KeptRestore RestoreKeptPlaylist(Playlist& playlist, KeptPlayer& player, const KeptFiles& files);

// The play modes kept at the last end, at every start: they are settings, not the list, so a
// start with files or --fresh keeps them too. A place that cannot be read sets none.
void RestoreKeptModes(KeptPlayer& player, const KeptFiles& files);

// Writes the list by the safe save, then the place with the modes; returns what failed.
QStringList SaveKeptPlaylist(const Playlist& playlist, KeptPlayer& player, const KeptFiles& files);

}  // namespace ksr
