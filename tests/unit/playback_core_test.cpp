// Playback without a window: the scripted device, a playlist, and the chosen entry as a list
// would hold it.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "playback/playback.h"
#include "playlist/playlist.h"
#include "support/scripted_device.h"

namespace ksr {
namespace {

using Log = std::vector<std::string>;

class PlaybackCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlaybackScreen screen;
        screen.chosenEntry = [this] { return chosen; };
        screen.chooseEntry = [this](int i) { chosen = i; };
        screen.chooseLastEntry = [this] { chosen = entries.Count() - 1; };
        player.Show(std::move(screen));
    }
    void Add(const QByteArray& path, int length) {
        device.media[path].length = length;
        entries.AppendEntry(path, path);
    }
    void Start(int entry) {
        chosen = entry;
        player.OpenTrack();
        device.ClearLog();
    }
    // The monitor's deciding steps of one tick.
    void Tick() {
        player.DetectEnd();
        player.AdvancePlaylist();
        player.FollowDevice();
        player.StepHeldButtons();
        player.QueueNextEntry();
    }

    test::ScriptedDevice device;
    test::ScriptedWaveOut volume;
    Playlist entries;
    Playback player{&device, &volume, entries};
    int chosen = -1;
};

// At a track's end the next entry opens and plays, the first after the last; a playlist of one
// entry stops at its start instead.
TEST_F(PlaybackCoreTest, TheEndOfATrackAdvancesWithWrap) {
    struct Case {
        int entries, playing;
        int chosenAfter;
        Log log;
    } const cases[] = {
        {3, 0, 1, {"Seek 1000", "Close", "Open /m/1.mp3", "Seek 0", "Play"}},
        {3, 2, 0, {"Seek 1000", "Close", "Open /m/0.mp3", "Seek 0", "Play"}},
        {1, 0, 0, {"Seek 1000", "Stop", "Seek 0"}},
    };
    for (const Case& c : cases) {
        entries.Clear();
        for (int i = 0; i < c.entries; ++i) Add("/m/" + QByteArray::number(i) + ".mp3", 1000);
        Start(c.playing);
        device.Advance(400);
        Tick();
        device.Advance(600);
        Tick();  // finds the end
        EXPECT_EQ(device.log, c.log) << c.entries << " entries, at " << c.playing;
        EXPECT_EQ(chosen, c.chosenAfter) << c.entries << " entries, at " << c.playing;
        EXPECT_EQ(player.Position.Position(), 0);
    }
}

// What the device is told would follow changes with the playlist at once, not at the next tick.
TEST_F(PlaybackCoreTest, TheQueuedNextEntryFollowsThePlaylistAtOnce) {
    Add("/m/a.mp3", 1000);
    Start(0);
    EXPECT_EQ(device.nextFile, QByteArray());  // alone: nothing follows
    Add("/m/b.mp3", 1000);
    EXPECT_EQ(device.nextFile, "/m/b.mp3");
    entries.Drag(1, -15);  // b before a, chosen still names row 0
    EXPECT_EQ(device.nextFile, "/m/a.mp3");
    entries.Remove(1);
    EXPECT_EQ(device.nextFile, QByteArray());
    Add("/m/c.mp3", 1000);
    chosen = 1;
    player.QueueNextEntry();
    EXPECT_EQ(device.nextFile, "/m/b.mp3") << "the first after the last";
}

// An open that fails is reported by the device and leaves the playlist as it was; of a folder's
// files those opened before the failure join it, together.
TEST_F(PlaybackCoreTest, AFailingOpenLeavesThePlaylistAsItWas) {
    Add("/m/a.mp3", 1000);
    const std::vector<PlaylistEntry> before = entries.Entries();
    chosen = 0;
    EXPECT_THROW(player.OpenFile("/m/gone.mp3"), KsrError);
    EXPECT_EQ(entries.Entries(), before);
    EXPECT_EQ(chosen, 0);

    device.media["x.mp3"].length = 500;
    int insertions = 0;
    QObject::connect(&entries, &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    EXPECT_THROW(player.AddFiles({"x.mp3", "gone.mp3", "y.mp3"}), KsrError);
    EXPECT_EQ(entries.Entries(), (std::vector<PlaylistEntry>{{"/m/a.mp3", "/m/a.mp3"}, {"x.mp3", "x.mp3"}}));
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(chosen, 1);

    device.media["/m/b.mp3"].length = 800;
    player.OpenFile("/m/b.mp3");
    EXPECT_EQ(entries.At(2).path, "/m/b.mp3");
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(player.Position.Max(), 800);
}

// A track taken up where it was left stands there without playing, and the ticks leave it so;
// a place at or past its end would be an end of track, so it stands at its start instead.
TEST_F(PlaybackCoreTest, ATrackOpenedAtAPlaceStandsThereNotPlaying) {
    struct Case {
        int at;
        int stands;
        Log log;
    } const cases[] = {
        {400, 400, {"Open /m/b.mp3", "Seek 0", "Seek 400"}},  // nothing open yet to close
        {0, 0, {"Close", "Open /m/b.mp3", "Seek 0"}},
        {1000, 0, {"Close", "Open /m/b.mp3", "Seek 0"}},
        {5000, 0, {"Close", "Open /m/b.mp3", "Seek 0"}},
    };
    Add("/m/a.mp3", 1000);
    Add("/m/b.mp3", 1000);
    for (const Case& c : cases) {
        device.ClearLog();
        chosen = 1;
        player.OpenTrackAt(c.at);
        EXPECT_EQ(device.log, c.log) << c.at;
        for (int i = 0; i < 3; ++i) Tick();
        EXPECT_NE(device.Mode(), ModePlaying) << c.at;
        EXPECT_EQ(device.Position(), c.stands) << c.at;
        EXPECT_EQ(player.Position.Position(), c.stands) << c.at;
        EXPECT_EQ(chosen, 1) << c.at;
    }
    player.Play();
    EXPECT_EQ(device.Mode(), ModePlaying);
}

}  // namespace
}  // namespace ksr
