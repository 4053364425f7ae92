// Two list boxes over one playlist: each shows its column of the same entries, and each keeps
// the list box's selection rules whoever changes the entries.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/controls/list_box.h"
#include "playlist/playlist.h"

namespace ksr {
namespace {

class ListViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        names.ShowModel(&entries, Playlist::NameRole);
        paths.ShowModel(&entries, Playlist::PathRole);
        for (const char* n : {"a", "b", "c"}) entries.AppendEntry(QByteArray("/m/") + n, n);
    }
    Playlist entries;
    TListBox names{nullptr, QStringLiteral("names")};
    TListBox paths{nullptr, QStringLiteral("paths")};
};

TEST_F(ListViewsTest, EachListShowsItsColumnOfTheSameEntries) {
    EXPECT_EQ(names.Items(), (std::vector<QByteArray>{"a", "b", "c"}));
    EXPECT_EQ(paths.Items(), (std::vector<QByteArray>{"/m/a", "/m/b", "/m/c"}));
    entries.Drag(0, 30);  // two rows down: b c a
    entries.Remove(0);
    EXPECT_EQ(names.Items(), (std::vector<QByteArray>{"c", "a"}));
    EXPECT_EQ(paths.Items(), (std::vector<QByteArray>{"/m/c", "/m/a"}));
    EXPECT_EQ(paths.Item(1), "/m/a");
    // A list over the playlist is edited through the playlist only.
    EXPECT_THROW(names.Add("x"), std::logic_error);
    EXPECT_EQ(entries.Count(), 2);
}

TEST_F(ListViewsTest, TheSelectionFollowsItsEntryAndGoesWithIt) {
    struct Case {
        int selected, removed, after;
    } const cases[] = {{1, 0, 0}, {1, 2, 1}, {1, 1, -1}, {2, 2, -1}, {-1, 0, -1}};
    for (const Case& c : cases) {
        entries.Replace({{"/m/a", "a"}, {"/m/b", "b"}, {"/m/c", "c"}});
        names.SetItemIndex(c.selected);
        paths.SetItemIndex(c.selected);
        entries.Remove(c.removed);
        EXPECT_EQ(names.ItemIndex(), c.after) << c.selected << " with " << c.removed << " removed";
        EXPECT_EQ(paths.ItemIndex(), c.after) << c.selected << " with " << c.removed << " removed";
    }
}

}  // namespace
}  // namespace ksr
