#pragma once
// A test with a fresh folder of its own, removed afterwards with whatever the test left in it, and
// the files in it as bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ksr::test {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

void WriteBytes(const QString& path, const QByteArray& bytes);
// nullopt-like: an empty QByteArray with isNull() when the file does not exist.
QByteArray ReadBytes(const QString& path);
// What a folder holds, hidden entries too, by name.
QStringList Entries(const QString& dir);

}  // namespace ksr::test
