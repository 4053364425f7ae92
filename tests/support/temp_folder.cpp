/*
 * Writes and reads whole files as bytes and lists folders, with write failures reported as test
 * failures and read failures as a null array.
 */
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

namespace ksr::test {

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    QByteArray data = f.readAll();
    if (data.isNull()) data = QByteArray("");  // an existing empty file is empty, not null
    return data;
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace ksr::test
