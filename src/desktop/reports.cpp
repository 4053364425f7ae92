#include "desktop/reports.h"

#include <QCoreApplication>
#include <cstdio>

namespace ksr {
namespace {
// Enough for a deep path; the tail keeps a long file name's end with its extension.
constexpr qsizetype kShownHead = 160;
constexpr qsizetype kShownTail = 60;
}  // namespace

QString ShortName(const QString& name) {
    if (name.size() <= kShownHead + kShownTail + 1) return name;
    return name.left(kShownHead) + QChar(0x2026) + name.right(kShownTail);
}

void ReportList::Add(const QStringList& reports) {
    for (const QString& r : reports) {
        if (kept_.size() < kKept) {
            kept_ << r;
        } else {
            ++more_;
        }
    }
}

QStringList ReportList::Lines() const {
    QStringList lines;
    // A message that quotes a name keeps its beginning and its reason at the end.
    for (const QString& r : kept_) lines << ShortName(r);
    if (more_ > 0) lines << QCoreApplication::translate("Reports", "... и ещё сообщений: %1").arg(more_);
    return lines;
}

QStringList BoundedReports(const QStringList& reports) {
    ReportList list;
    list.Add(reports);
    return list.Lines();
}

void WriteReports(const QStringList& reports) {
    for (const QString& r : BoundedReports(reports)) std::fprintf(stderr, "ksr3.1: %s\n", r.toLocal8Bit().constData());
    std::fflush(stderr);
}

void WriteDiagnostic(const QString& text) {
    std::fprintf(stderr, "desktop: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace ksr
