#include "platform/file_system.h"
#include "playlist/display_name.h"

#include <gtest/gtest.h>

namespace ksr {
namespace {

struct NameCase {
    const char* path;
    const char* extracted;  // ExtractName: after the last "/"
    const char* shown;      // a playlist file's entry: after the last "/", "\\" or ":", shown as text
};

TEST(Names, SplitAtTheLastSeparator) {
    const NameCase cases[] = {
        {"/home/u/Music/song.mp3", "song.mp3", "song.mp3"},
        {"/home/u/Music/", "", ""},
        {"/", "", ""},
        {"abc", "abc", "abc"},  // no separator: the whole text, not doubled
        {"a", "a", "a"},
        {"", "", ""},
        {"C:song.mp3", "C:song.mp3", "song.mp3"},
        {"/m/a:b.mp3", "a:b.mp3", "b.mp3"},
        {"/m:x/b.mp3", "b.mp3", "b.mp3"},
        {"name:", "name:", ""},
        // A list written on Windows: the name after the last backslash, Windows-1251 shown as text.
        {"C:\\Music\\song.mp3", "C:\\Music\\song.mp3", "song.mp3"},
        {"\\\\server\\share\\a.wma", "\\\\server\\share\\a.wma", "a.wma"},
        {"/m/dir\\", "dir\\", ""},
        {"/музыка/песня.mp3", "песня.mp3", "песня.mp3"},
        {"/m/\xcf\xe5\xf1\xed\xff.mp3", "\xcf\xe5\xf1\xed\xff.mp3", "Песня.mp3"},
        {"C:\\\xcc\xf3\xe7\xfb\xea\xe0\\\xcf\xe5\xf1\xed\xff.mp3", "C:\\\xcc\xf3\xe7\xfb\xea\xe0\\\xcf\xe5\xf1\xed\xff.mp3", "Песня.mp3"},
        {"/m/ spaced .mp3 ", " spaced .mp3 ", " spaced .mp3 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractName(c.path), QByteArray(c.extracted)) << c.path;
        EXPECT_EQ(PlaylistDisplayName(c.path), QByteArray(c.shown)) << c.path;
    }
}

}  // namespace
}  // namespace ksr
