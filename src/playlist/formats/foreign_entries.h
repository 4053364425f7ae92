#pragma once
// What the foreign list formats share: their text, and how an entry becomes a path.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace ksr {

// The text of a foreign list: a byte-order mark (UTF-8, UTF-16) is skipped and decides the
// encoding; otherwise UTF-8 when valid, else Windows-1251. A NUL ends the text, as it does in
// the player's own lists.
QString ForeignListText(const QByteArray& bytes);

// The lines of a text: CR LF, LF and CR all end a line.
QStringList TextLines(const QString& text);

// Gathers a list's entries. Local paths and file:// URIs are kept, relative ones resolved
// against the list's folder; anything that would be fetched (http, ...) is left out and counted.
class ForeignEntries {
public:
    explicit ForeignEntries(const QString& listPath);
    // A line of a PLS or M3U list: a path or a URI.
    void AddLine(const QString& text);
    // An XSPF location: always a URI reference.
    void AddLocation(const QString& location);

    const QString& ListName() const { return list_name_; }
    std::vector<QByteArray> paths;
    // The one report for the list, or an empty text when nothing was left out.
    QString Report() const;

private:
    void AddPath(QByteArray path);
    void AddFileUrl(const QString& text);
    QString list_name_;
    QByteArray folder_;
    int left_out_ = 0;
    QSet<QString> schemes_;
    int unreadable_ = 0;
};

void ReadPls(const QString& text, ForeignEntries& out);
void ReadM3u(const QString& text, ForeignEntries& out);
// False when the bytes are not an XSPF document at all; an XSPF that breaks off adds what came
// before the fault and the fault's place to problems.
bool ReadXspf(const QByteArray& bytes, ForeignEntries& out, QStringList& problems);
// Whether a text opens as XSPF does: its root element is <playlist>.
bool LooksLikeXspf(const QByteArray& bytes);

}  // namespace ksr
