#pragma once
// What the desktop's controls tell whoever gave them a file: bounded, since a caller on the bus can
// send any number of names of any length, and a reply over the bus's message limit costs the
// player its connection.
#include <QString>
#include <QStringList>

namespace ksr {

// A name longer than a reader can take in keeps its start and its end (the file's own name).
QString ShortName(const QString& name);

// Reports as they are collected: the first ones kept, the rest only counted.
class ReportList {
public:
    static constexpr int kKept = 20;
    void Add(const QStringList& reports);
    bool IsEmpty() const { return kept_.isEmpty(); }
    // The kept reports, each shortened, and one line with the count of the rest.
    QStringList Lines() const;

private:
    QStringList kept_;
    qsizetype more_ = 0;
};

QStringList BoundedReports(const QStringList& reports);

// The one line a report of the desktop's own makes on standard error, as the default handler's.
void WriteReports(const QStringList& reports);

// A line about the desktop's links that fail without a caller to tell (the bus, its names).
void WriteDiagnostic(const QString& text);

}  // namespace ksr
