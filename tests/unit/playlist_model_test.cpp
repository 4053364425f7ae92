// The playlist as a model: every command keeps each entry's name with its path, and a view sees
// the changes as Qt's model rules have them.
#include <QAbstractItemModelTester>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

#include "platform/errors.h"
#include "playlist/drops.h"
#include "playlist/playlist.h"
#include "playlist/playlist_files.h"
#include "support/playlist_helpers.h"

namespace ksr {
namespace {

std::vector<QByteArray> Names(const Playlist& p) {
    std::vector<QByteArray> names;
    for (const PlaylistEntry& e : p.Entries()) names.push_back(e.name);
    return names;
}

// What a view reads: the row's name and path by their roles, never apart.
::testing::AssertionResult RowsHoldTheirEntries(const Playlist& p) {
    if (p.rowCount() != p.Count()) return ::testing::AssertionFailure() << "row count " << p.rowCount();
    for (int i = 0; i < p.Count(); ++i) {
        const QModelIndex row = p.index(i, 0);
        if (row.data(Playlist::NameRole).toByteArray() != p.At(i).name ||
            row.data(Playlist::PathRole).toByteArray() != p.At(i).path) {
            return ::testing::AssertionFailure() << "row " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

class PlaylistModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"a", "b", "c", "d"}) list.AppendEntry(QByteArray("/m/") + n + ".mp3", QByteArray(n) + ".mp3");
    }
    Playlist list;
    // Fails the test on any breach of the model rules a view relies on.
    QAbstractItemModelTester tester{&list, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(PlaylistModelTest, ADragMovesTheEntryWholeAndSaysWhereItLanded) {
    struct Case {
        int index, d;
        std::optional<int> landed;
        std::vector<QByteArray> names;
    } const cases[] = {
        {0, 15, 1, {"b.mp3", "a.mp3", "c.mp3", "d.mp3"}},
        {0, 300, 3, {"b.mp3", "c.mp3", "d.mp3", "a.mp3"}},  // held at the end
        {3, -30, 1, {"a.mp3", "d.mp3", "b.mp3", "c.mp3"}},
        {2, -300, 0, {"c.mp3", "a.mp3", "b.mp3", "d.mp3"}},  // held at the start
        {1, 7, std::nullopt, {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}},  // under a row
        {-1, 30, std::nullopt, {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}},  // nothing chosen
        {4, -30, std::nullopt, {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}},
    };
    for (const Case& c : cases) {
        Playlist p;
        for (const PlaylistEntry& e : list.Entries()) p.AppendEntry(e.path, e.name);
        EXPECT_EQ(p.Drag(c.index, c.d), c.landed) << c.index << " by " << c.d;
        EXPECT_EQ(Names(p), c.names) << c.index << " by " << c.d;
        EXPECT_TRUE(RowsHoldTheirEntries(p));
        for (const PlaylistEntry& e : p.Entries()) EXPECT_EQ("/m/" + e.name, e.path);
    }
}

TEST_F(PlaylistModelTest, RemoveAndClearTakeWholeEntriesAndABadIndexChangesNothing) {
    list.Remove(1);
    EXPECT_EQ(Names(list), (std::vector<QByteArray>{"a.mp3", "c.mp3", "d.mp3"}));
    EXPECT_TRUE(RowsHoldTheirEntries(list));
    for (int bad : {-1, 3}) {
        EXPECT_THROW(list.Remove(bad), KsrError) << bad;
        EXPECT_THROW(list.At(bad), KsrError) << bad;
    }
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(PlaylistModelTest, ALoadThatCannotBeReadLeavesThePlaylistAsItWas) {
    QTemporaryDir dir;
    const std::vector<PlaylistEntry> before = list.Entries();
    EXPECT_THROW(LoadPlaylistFile(list, dir.filePath(QStringLiteral("none.pls"))), KsrError);
    EXPECT_EQ(list.Entries(), before);

    const QString good = dir.filePath(QStringLiteral("two.m3u"));
    test::WriteBytes(good, "/x/one.mp3\n/x/two.wav\n");
    EXPECT_TRUE(LoadPlaylistFile(list, good).isEmpty());
    EXPECT_EQ(list.Entries(), (std::vector<PlaylistEntry>{{"/x/one.mp3", "one.mp3"}, {"/x/two.wav", "two.wav"}}));
}

// A drop, and a path of the command line, name the same entries: a folder's media files, a
// media file, a list file's entries; anything else none.
TEST_F(PlaylistModelTest, WhatAPathNamesIsTheSameForEveryWayIn) {
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("f")));
    test::WriteBytes(dir.filePath(QStringLiteral("f/x.mp3")), "x");
    test::WriteBytes(dir.filePath(QStringLiteral("f/notes.txt")), "n");
    test::WriteBytes(dir.filePath(QStringLiteral("song.wav")), "w");
    test::WriteBytes(dir.filePath(QStringLiteral("l.pls")), "/x/y.mp3\ny.mp3\n");
    const QString mask = QStringLiteral("*.mp3;*.wav;");
    struct Case {
        QByteArray path;
        std::vector<PlaylistEntry> entries;
    } const cases[] = {
        {root + "/f", {{root + "/f/x.mp3", "x.mp3"}}},
        {root + "/f/", {{root + "/f/x.mp3", "x.mp3"}}},
        {root + "/song.wav", {{root + "/song.wav", "song.wav"}}},
        {root + "/l.pls", {{"/x/y.mp3", "y.mp3"}, {"y.mp3", "y.mp3"}}},
        {root + "/f/notes.txt", {}},
        {root + "/missing.mp3", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        QStringList reports;
        EXPECT_EQ(EntriesNamedBy(c.path, mask, reports), c.entries) << c.path.toStdString();
        EXPECT_TRUE(reports.isEmpty()) << c.path.toStdString();
    }
}

// An entry's id goes with it through moves, and no id is ever given twice, so one held by an
// outside caller names its entry or nothing.
TEST_F(PlaylistModelTest, EachEntryKeepsAnIdOfItsOwn) {
    const std::vector<quint64> first = list.Ids();
    EXPECT_EQ(std::set<quint64>(first.begin(), first.end()).size(), first.size());
    const quint64 a = list.IdAt(0), d = list.IdAt(3);
    ASSERT_EQ(list.Drag(0, 300), 3);
    EXPECT_EQ(list.IdAt(3), a);
    EXPECT_EQ(list.IndexOfId(a), 3);
    list.Remove(list.IndexOfId(d));
    EXPECT_EQ(list.IndexOfId(d), -1);
    std::set<quint64> given(first.begin(), first.end());
    list.AppendEntry("/m/e.mp3", "e.mp3");
    list.Append({{"/m/f.mp3", "f.mp3"}});
    for (int i : {list.Count() - 2, list.Count() - 1}) EXPECT_TRUE(given.insert(list.IdAt(i)).second) << "row " << i;
    list.Replace({{"/m/g.mp3", "g.mp3"}});
    for (quint64 id : list.Ids()) EXPECT_TRUE(given.insert(id).second) << "id " << id << " given again";
    EXPECT_EQ(list.IndexOfId(a), -1) << "a replaced list keeps no old id";
    EXPECT_THROW(list.IdAt(1), KsrError);
}

}  // namespace
}  // namespace ksr
