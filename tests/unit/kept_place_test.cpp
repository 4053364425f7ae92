// The small file of where the player stood: what reads, what is refused whole, and what is kept
// for later versions.
#include <gtest/gtest.h>

#include "session/kept_place.h"

namespace ksr {
namespace {

TEST(KeptPlaceTest, ReadsWhatItWrites) {
    const KeptPlace place{5, 3, 61234, {{"loop", "Track"}, {"shuffle", "true"}}};
    const KeptPlaceRead read = ParseKeptPlace(FormatKeptPlace(place));
    ASSERT_TRUE(read.place) << read.error.toStdString();
    EXPECT_EQ(*read.place, place);
    const KeptPlaceRead none = ParseKeptPlace(FormatKeptPlace({0, -1, 0, {}}));
    ASSERT_TRUE(none.place);
    EXPECT_EQ(none.place->entry, -1);
}

TEST(KeptPlaceTest, UsableTexts) {
    struct Case {
        QByteArray text;
        int entries, entry, position;
        size_t otherKeys;
    };
    const std::vector<Case> cases{
        {"entries=2\nentry=1\nposition=40\n", 2, 1, 40, 0},
        {"entries=2\r\nentry=0\r\nposition=0", 2, 0, 0, 0},    // CR LF, no last break
        {"# kept by ksr3.1\n\nentries=1\n   \n", 1, -1, 0, 0},  // comment, blank lines, defaults
        {"entries=3\nentry=-1\n", 3, -1, 0, 0},
        {"entries=1\nloop=None\nx==y\n", 1, -1, 0, 2},          // unknown keys, '=' in a value
        {"entries=0\nposition=2147483647\n", 0, -1, 2147483647, 0},
        {"entries=9\nentry=007\n", 9, 7, 0, 0},                // leading zeros
    };
    for (const Case& c : cases) {
        const KeptPlaceRead read = ParseKeptPlace(c.text);
        ASSERT_TRUE(read.place) << c.text.toStdString() << ": " << read.error.toStdString();
        EXPECT_EQ(read.place->entries, c.entries) << c.text.toStdString();
        EXPECT_EQ(read.place->entry, c.entry) << c.text.toStdString();
        EXPECT_EQ(read.place->positionMs, c.position) << c.text.toStdString();
        EXPECT_EQ(read.place->otherKeys.size(), c.otherKeys) << c.text.toStdString();
    }
}

TEST(KeptPlaceTest, MalformedTextsAreRefusedWhole) {
    const std::vector<QByteArray> cases{
        "",                                        // nothing at all
        "entry=0\nposition=10\n",                  // no length of the list
        "entries=x\n",
        "entries=-1\n",
        "entries=+2\n",
        "entries= 2\n",
        "entries=2 \n",
        "entries=\n",
        "entries=2147483648\n",                    // beyond an int
        "entries=99999999999999999999\n",
        "entries=2\nentry=2\n",                    // the entry is beyond the list
        "entries=0\nentry=0\n",
        "entries=2\nentry=-2\n",
        "entries=2\nposition=-5\n",
        "entries=2\nposition=1e3\n",
        "entries=2\nentries=3\n",                  // a key given twice
        "entries=2\nloop=a\nloop=b\n",
        "entries=2\njust words\n",                 // a line without '='
        "=2\nentries=2\n",                         // a line without a key
        QByteArray("entries=2\nentry=1\0\n", 19),  // not text
        "entries=1\n" + QByteArray(kKeptPlaceMaxBytes, '#'),
    };
    for (const QByteArray& text : cases) {
        const KeptPlaceRead read = ParseKeptPlace(text);
        EXPECT_FALSE(read.place) << text.left(60).toStdString();
        EXPECT_FALSE(read.error.isEmpty()) << text.left(60).toStdString();
    }
}

}  // namespace
}  // namespace ksr
