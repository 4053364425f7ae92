/*
 * Carries the playlist, the chosen entry, its position and the modes from one run to the next, in
 * a list file and a place file. RestoreKeptPlaylist reads and checks both before it changes the
 * playlist; if they are unreadable or do not agree, it tries to move both aside and returns the
 * reason. RestoreKeptModes reads the place file by itself, so modes can be applied only while a
 * failed restore has not yet renamed that file.
 */
#include "session/kept_playlist.h"

#include <QCoreApplication>
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/errors.h"
#include "platform/file_save.h"
#include "platform/text_lines.h"
#include "playlist/drops.h"
#include "playlist/playlist.h"
#include "session/kept_place.h"

namespace ksr {
namespace {

QString ConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/ksr3.1/");
}

// The kept files move aside under a name of their own, replacing what an earlier start set aside.
KeptRestore Unusable(const KeptFiles& files, const QString& why) {
    QStringList moved;
    bool all = true;
    for (const QString& path : {files.list, files.place}) {
        // exists() follows links and is false for a dangling one; isSymLink() lets such a link be
        // moved too.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) continue;
        const QString aside = path + QStringLiteral(".broken");
        // QFile::rename does not overwrite, so an older .broken file has to go first.
        QFile::remove(aside);
        if (QFile::rename(path, aside)) moved << aside;
        else all = false;
    }
    QString line = QCoreApplication::translate("KeptPlaylist", "Сохранённый плейлист не восстановлен: %1").arg(why);
    if (!moved.isEmpty()) line += QCoreApplication::translate("KeptPlaylist", " (отложен как %1)").arg(moved.join(QStringLiteral(", ")));
    if (!all) line += QCoreApplication::translate("KeptPlaylist", "; он остаётся на месте и не заменяется при выходе");
    return {{line}, all};
}

}  // namespace

KeptFiles KeptPlaylistFiles() {
    const QString folder = ConfigFolder();
    return {folder + QStringLiteral("playlist.pls"), folder + QStringLiteral("playing")};
}

KeptRestore RestoreKeptPlaylist(Playlist& playlist, KeptPlayer& player, const KeptFiles& files) {
    const bool hasList = QFileInfo::exists(files.list), hasPlace = QFileInfo::exists(files.place);
    // Having neither file is no fault: the playlist stays as it is and nothing is reported.
    if (!hasList && !hasPlace) return {};
    if (!hasList) return Unusable(files, QCoreApplication::translate("KeptPlaylist", "нет файла %1").arg(files.list));
    QByteArray list, placeText;
    if (const int err = ReadWholeFile(files.list, list); err != 0) {
        return Unusable(files, QStringLiteral("%1: %2").arg(files.list, SystemErrorText(err)));
    }
    if (list.contains('\0')) return Unusable(files, QCoreApplication::translate("KeptPlaylist", "%1 — не список путей").arg(files.list));
    if (!hasPlace) return Unusable(files, QCoreApplication::translate("KeptPlaylist", "нет файла %1").arg(files.place));
    if (const int err = ReadWholeFile(files.place, placeText); err != 0) {
        return Unusable(files, QStringLiteral("%1: %2").arg(files.place, SystemErrorText(err)));
    }
    const KeptPlaceRead read = ParseKeptPlace(placeText);
    if (!read.place) return Unusable(files, QStringLiteral("%1: %2").arg(files.place, read.error));
    std::vector<PlaylistEntry> entries = EntriesOfList(SplitTextLines(list));
    // An index means little in a list of another length: with 12 saved and 11 found, entry 5 may
    // be a different track.
    if (int(entries.size()) != read.place->entries) {
        return Unusable(files, QCoreApplication::translate("KeptPlaylist", "в %1 записей: %2, сохранялось: %3")
                                    .arg(files.list)
                                    .arg(entries.size())
                                    .arg(read.place->entries));
    }
    playlist.Replace(std::move(entries));
    if (read.place->entry < 0) return {};
    player.ChooseEntry(read.place->entry);
    try {
        player.OpenChosenAt(read.place->positionMs);
    } catch (const KsrError& e) {
        // The restored list stands even if the track will not open, so the files are not moved
        // aside and only the message is returned.
        return {{e.message()}};
    }
    return {};
}

void RestoreKeptModes(KeptPlayer& player, const KeptFiles& files) {
    QByteArray text;
    if (ReadWholeFile(files.place, text) != 0) return;
    const KeptPlaceRead read = ParseKeptPlace(text);
    if (!read.place) return;
    for (const auto& [key, value] : read.place->otherKeys) player.SetMode(key, value);
}

QStringList SaveKeptPlaylist(const Playlist& playlist, KeptPlayer& player, const KeptFiles& files) {
    QDir().mkpath(QFileInfo(files.list).absolutePath());
    KeptPlace place;
    // The modes a later version wrote stay.
    QByteArray old;
    // Has to be read before the place file is overwritten below; if it is unreadable or refused,
    // only the keys from Modes() are carried over.
    if (ReadWholeFile(files.place, old) == 0) {
        if (const KeptPlaceRead read = ParseKeptPlace(old); read.place) place.otherKeys = read.place->otherKeys;
    }
    for (const auto& [key, value] : player.Modes()) {
        // A key already kept gets its new value where it stands, a new one goes last. A mode must
        // not be called entries, entry or position: the file would hold that key twice and
        // ParseKeptPlace would refuse it.
        auto kept = std::find_if(place.otherKeys.begin(), place.otherKeys.end(),
                                 [&key = key](const auto& pair) { return pair.first == key; });
        if (kept != place.otherKeys.end()) kept->second = value;
        else place.otherKeys.emplace_back(key, value);
    }
    place.entries = playlist.Count();
    const int chosen = player.ChosenEntry();
    // An index outside the list is saved as -1, since ParseKeptPlace refuses an entry at or past
    // the count.
    place.entry = chosen >= 0 && chosen < playlist.Count() ? chosen : -1;
    place.positionMs = place.entry >= 0 ? player.PositionMs(place.entry) : 0;
    try {
        // The list goes first: if it fails, the old place file is left alone. If only the place
        // fails, a changed length is caught by the count check at the next restore.
        SaveTextLines(files.list, playlist.Paths());
    } catch (const KsrError& e) {
        return {e.message()};
    }
    const SaveResult saved = SaveFileContent(QFile::encodeName(files.place), FormatKeptPlace(place));
    if (saved.error != 0) return {CannotCreateFileMessage(files.place, SystemErrorText(saved.error))};
    return {};
}

}  // namespace ksr
