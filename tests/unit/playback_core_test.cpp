// Playback without a window: the scripted device, a playlist, and the chosen entry as a list
// would hold it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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

    // Plays the open track through to its end and lets the monitor find it.
    void PlayThrough() {
        device.Advance(device.Length() / 2);
        Tick();
        device.Advance(device.Length());
        Tick();
    }
    void Fill(int count) {
        entries.Clear();
        for (int i = 0; i < count; ++i) Add(Path(i), 1000);
    }
    static QByteArray Path(int i) { return "/m/" + QByteArray::number(i) + ".mp3"; }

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

// The rule for the next entry in each loop mode, in list order: what the device is told would
// follow, and what the end of the track then does.
TEST_F(PlaybackCoreTest, EachLoopModeDecidesWhatFollowsTheEnd) {
    constexpr int kStops = -1;
    struct Case {
        LoopMode loop;
        int entries, playing;
        int next;  // the entry that follows, or kStops
    } const cases[] = {
        {LoopMode::Playlist, 3, 0, 1}, {LoopMode::Playlist, 3, 2, 0}, {LoopMode::Playlist, 1, 0, kStops},
        {LoopMode::Track, 3, 0, 0},    {LoopMode::Track, 3, 2, 2},    {LoopMode::Track, 1, 0, 0},
        {LoopMode::None, 3, 0, 1},     {LoopMode::None, 3, 2, kStops}, {LoopMode::None, 1, 0, kStops},
    };
    for (const Case& c : cases) {
        const std::string what = LoopName(c.loop).toStdString() + ", " + std::to_string(c.entries) + " entries, at " +
                                 std::to_string(c.playing);
        Fill(c.entries);
        player.SetLoop(c.loop);
        Start(c.playing);
        EXPECT_EQ(device.nextFile, c.next == kStops ? QByteArray() : Path(c.next)) << what;
        PlayThrough();
        if (c.next == kStops) {
            EXPECT_EQ(device.log.back(), "Seek 0") << what;
            EXPECT_EQ(device.Mode(), ModeStopped) << what;
            EXPECT_EQ(chosen, c.playing) << what;
        } else {
            EXPECT_EQ(device.log.back(), "Play") << what;
            EXPECT_EQ(device.FileName(), Path(c.next)) << what;
            EXPECT_EQ(chosen, c.next) << what;
        }
        EXPECT_EQ(player.Position.Position(), 0) << what;
    }
}

// Shuffled, each entry plays once in a pass, the entry queued (or skipped to) is the one that then
// plays, and the passes' orders differ; without loop the player stops once all have played.
TEST_F(PlaybackCoreTest, ShufflePlaysEachEntryOncePerPass) {
    constexpr int kEntries = 5, kPasses = 8;
    for (const LoopMode loop : {LoopMode::Playlist, LoopMode::None}) {
        Fill(kEntries);
        player.SetLoop(loop);
        Start(3);
        player.SetShuffle(true);  // the entry playing has had its turn in the pass
        std::vector<int> played{chosen};
        while (played.size() < size_t(kEntries * kPasses)) {
            const QByteArray queued = device.nextFile;
            // Now and then a skip (the media key's next) in the middle of a pass.
            if (played.size() % 3 == 1 && played.size() % kEntries != 0) {
                player.StepTrack(1);
            } else {
                PlayThrough();
            }
            if (device.Mode() != ModePlaying) break;
            EXPECT_EQ(device.FileName(), queued) << "played " << played.size();
            EXPECT_NE(chosen, played.back()) << "the same entry twice in a row";
            played.push_back(chosen);
        }
        std::set<std::vector<int>> orders;
        for (size_t from = 0; from < played.size(); from += kEntries) {
            std::vector<int> pass(played.begin() + std::ptrdiff_t(from),
                                  played.begin() + std::ptrdiff_t(std::min(played.size(), from + kEntries)));
            orders.insert(pass);
            std::sort(pass.begin(), pass.end());
            EXPECT_EQ(pass, (std::vector<int>{0, 1, 2, 3, 4})) << LoopName(loop).toStdString() << ", pass from " << from;
        }
        if (loop == LoopMode::None) {
            EXPECT_EQ(played.size(), size_t(kEntries)) << "went on after the pass";
            EXPECT_EQ(device.Mode(), ModeStopped);
        } else {
            EXPECT_GT(orders.size(), 1u) << "every pass in the same order";
        }
        player.SetShuffle(false);
    }
}

// Entries that join in the middle of a pass are still played in it, those removed are not, and
// an entry started by hand counts as played.
TEST_F(PlaybackCoreTest, ShuffleFollowsThePlaylistWithinAPass) {
    Fill(4);
    player.SetLoop(LoopMode::None);
    player.SetShuffle(true);
    Start(0);
    std::set<QByteArray> heard{device.FileName()};
    PlayThrough();
    heard.insert(device.FileName());
    // Out of turn, as a double-click does.
    int byHand = 0;
    while (heard.count(entries.At(byHand).path)) ++byHand;
    Start(byHand);
    heard.insert(device.FileName());
    // One not yet played goes, two new ones come.
    int gone = 0;
    while (heard.count(entries.At(gone).path)) ++gone;
    const QByteArray removed = entries.At(gone).path;
    entries.Remove(gone);
    Add("/m/new1.mp3", 1000);
    Add("/m/new2.mp3", 1000);
    std::vector<QByteArray> rest;
    for (;;) {
        PlayThrough();
        if (device.Mode() != ModePlaying) break;
        rest.push_back(device.FileName());
        ASSERT_LE(rest.size(), 10u) << "never stops";
    }
    std::set<QByteArray> expected;
    for (const PlaylistEntry& e : entries.Entries())
        if (!heard.count(e.path)) expected.insert(e.path);
    EXPECT_EQ(std::set<QByteArray>(rest.begin(), rest.end()), expected);
    EXPECT_EQ(rest.size(), expected.size()) << "an entry twice in a pass";
    EXPECT_FALSE(expected.count(removed));
    EXPECT_TRUE(expected.count("/m/new1.mp3") && expected.count("/m/new2.mp3"));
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

// A track taken up where it was left stands there paused, and the ticks leave it so;
// a place at or past its end would be an end of track, so it stands at its start instead.
TEST_F(PlaybackCoreTest, ATrackOpenedAtAPlaceStandsTherePaused) {
    struct Case {
        int at;
        int stands;
        Log log;
    } const cases[] = {
        {400, 400, {"Open /m/b.mp3", "Seek 0", "Seek 400", "Hold"}},  // nothing open yet to close
        {0, 0, {"Close", "Open /m/b.mp3", "Seek 0", "Hold"}},
        {1000, 0, {"Close", "Open /m/b.mp3", "Seek 0", "Hold"}},
        {5000, 0, {"Close", "Open /m/b.mp3", "Seek 0", "Hold"}},
    };
    Add("/m/a.mp3", 1000);
    Add("/m/b.mp3", 1000);
    for (const Case& c : cases) {
        device.ClearLog();
        chosen = 1;
        player.OpenTrackAt(c.at);
        EXPECT_EQ(device.log, c.log) << c.at;
        for (int i = 0; i < 3; ++i) Tick();
        EXPECT_EQ(device.Mode(), ModePaused) << c.at;
        EXPECT_EQ(device.Position(), c.stands) << c.at;
        EXPECT_EQ(player.Position.Position(), c.stands) << c.at;
        EXPECT_EQ(chosen, 1) << c.at;
    }
    player.Play();
    EXPECT_EQ(device.Mode(), ModePlaying);
}

}  // namespace
}  // namespace ksr
