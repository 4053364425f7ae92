#pragma once
// Where the player stood when it quit: which entry, and how far into it. A small text file of
// "key=value" lines; keys this version does not know are kept as they came, so a later version's
// settings (the play modes) survive a start of this one.
#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace ksr {

struct KeptPlace {
    int entries = 0;     // the list's length when saved: a list that no longer matches is not trusted
    int entry = -1;      // the playing or selected entry, -1 for none
    int positionMs = 0;  // into that entry
    std::vector<std::pair<QByteArray, QByteArray>> otherKeys;  // in file order
    bool operator==(const KeptPlace&) const = default;
};

struct KeptPlaceRead {
    std::optional<KeptPlace> place;
    QString error;  // why the text is no place, when it is not
};

// A file larger than this is not a place the player wrote.
inline constexpr qsizetype kKeptPlaceMaxBytes = 64 * 1024;

// Lines end with LF or CR LF; blank lines and lines starting with '#' are skipped. "entries" is
// required; numbers are decimal, without sign or spaces, in range; a key given twice, a line
// without '=', or an entry outside the list makes the whole text unusable.
KeptPlaceRead ParseKeptPlace(const QByteArray& text);
QByteArray FormatKeptPlace(const KeptPlace& place);

}  // namespace ksr
