// The playback monitor against a scripted device: following playback, the end of a track,
// the walk through the playlist, held Rewind and Forward, and a device that failed to open.
#include "playback_fixture.h"

namespace ksr::test {
namespace {

class MonitorTest : public PlaybackFixture {};

struct AdvanceCase {
    const char* name;
    int entries;
    int playing;   // entry opened
    int selected;  // selection when the track ends (-1: none)
    int next;
};

class MonitorAdvanceTest : public MonitorTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(MonitorAdvanceTest, EndOfTrackOpensTheNextEntry) {
    const AdvanceCase& c = GetParam();
    StartPlayer();
    std::vector<std::pair<QByteArray, int>> entries;
    for (int i = 0; i < c.entries; ++i) entries.push_back({"/m/t" + QByteArray::number(i) + ".mp3", 10000 + 1000 * i});
    AddEntries(entries);
    PlayEntry(c.playing);
    device.Advance(1000);
    Tick();
    const int length = entries[size_t(c.playing)].second;
    form().ListBox1->SetItemIndex(c.selected);
    const QByteArray next = entries[size_t(c.next)].first;
    // The device knows the entry that will follow as soon as the selection says so.
    EXPECT_EQ(device.nextFile, next);
    device.Advance(length);  // plays to its end and stops by itself
    device.ClearLog();
    Tick();
    EXPECT_EQ(device.log, (Log{"Seek " + std::to_string(length), "Close", "Open " + next.toStdString(), "Seek 0", "Play"}));
    EXPECT_EQ(Selected(), c.next);
    EXPECT_EQ(form().State.CurrentFile, next);
    EXPECT_EQ(form().TrackBar1->Max(), entries[size_t(c.next)].second);
    EXPECT_EQ(form().TrackBar1->Position(), 0);
    EXPECT_EQ(Thumb(), 8);
    Tick();
    EXPECT_EQ(S(form().Label8->Caption()), next.mid(3).toStdString());
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

INSTANTIATE_TEST_SUITE_P(Cases, MonitorAdvanceTest,
                         ::testing::Values(AdvanceCase{"first_to_second", 3, 0, 0, 1},
                                           AdvanceCase{"middle_to_last", 3, 1, 1, 2},
                                           AdvanceCase{"last_wraps_to_first", 3, 2, 2, 0},
                                           AdvanceCase{"two_entries_wrap", 2, 1, 1, 0},
                                           AdvanceCase{"none_selected_gives_first", 3, 1, -1, 0},
                                           // the selection, not the playing entry, decides
                                           AdvanceCase{"selection_moved_by_user", 3, 0, 1, 2}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

class MonitorRewindTest : public MonitorTest, public ::testing::WithParamInterface<int> {};

TEST_P(MonitorRewindTest, OneEntryOrNoneStopsAndRewinds) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 8000}});
    PlayEntry(0);
    device.Advance(1000);
    Tick();
    if (GetParam() == 0) {  // the playlist was cleared while the track played
        form().Entries.Clear();
    }
    EXPECT_EQ(device.nextFile, QByteArray()) << "nothing follows a single entry";
    device.Advance(8000);
    device.ClearLog();
    Tick();
    EXPECT_EQ(device.log, (Log{"Seek 8000", "Stop", "Seek 0"}));
    EXPECT_EQ(device.Position(), 0);
    EXPECT_NE(device.Mode(), ModePlaying);
    EXPECT_EQ(form().TrackBar1->Position(), 0);
    EXPECT_EQ(Thumb(), 8);
    // Stopped at 0 it stays there: later ticks ask nothing of the device.
    device.ClearLog();
    Tick(5);
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(S(form().Label11->Caption()), "00 : 00");
    EXPECT_EQ(S(form().Label14->Caption()), "00 : 08");
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

INSTANTIATE_TEST_SUITE_P(Entries, MonitorRewindTest, ::testing::Values(1, 0));

TEST_F(MonitorTest, TheEntryToFollowChangesWithThePlaylistAtOnce) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 8000}, {"/m/b.mp3", 8000}, {"/m/c.mp3", 8000}});
    EXPECT_EQ(device.nextFile, QByteArray()) << "nothing is open yet";
    PlayEntry(1);
    EXPECT_EQ(device.nextFile, "/m/c.mp3");
    // Deleting the playing entry leaves none selected: the first would follow.
    Run([this] { form().BitBtn16Click(); });
    EXPECT_EQ(device.nextFile, "/m/a.mp3");
    Run([this] { form().BitBtn15Click(); });
    EXPECT_EQ(device.nextFile, QByteArray());
    Run([this] { form().BitBtn2Click(); });
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

TEST_F(MonitorTest, FollowsPlaybackIntoTrackBarTextsAndThumb) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 3723045}});
    PlayEntry(0);
    device.Advance(62345);
    Tick(2);  // the texts follow the track bar that the tick before brought in step
    EXPECT_EQ(form().TrackBar1->Max(), 3723045);
    EXPECT_EQ(form().TrackBar1->Position(), 62345);
    EXPECT_EQ(S(form().Label2->Caption()), "00:01:02:34");
    EXPECT_EQ(S(form().Label3->Caption()), "01:02:03:04");
    EXPECT_EQ(S(form().Label11->Caption()), "01 : 02");
    EXPECT_EQ(S(form().Label14->Caption()), "02 : 03");  // an hour or more shows only minutes and seconds
    EXPECT_EQ(Thumb(), 8 + 4);  // Round(62345 / 3723045 * 220) = Round(3.68)
    EXPECT_EQ(S(form().Label8->Caption()), "a.mp3");
}

TEST_F(MonitorTest, PausedByUserHoldsEndDetection) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 10000}, {"/m/b.mp3", 9000}});
    PlayEntry(0);
    device.Advance(3000);
    Tick();
    form().BitBtn3->Click();  // pause
    ASSERT_EQ(form().State.PausedByUser, 1);
    ASSERT_EQ(device.Mode(), ModePaused);
    device.ClearLog();
    Tick(5);
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(form().TrackBar1->Position(), 3000);

    // Play: the flag goes back to 0 and the track plays on from where it was.
    form().BitBtn1->Click();
    EXPECT_EQ(form().State.PausedByUser, 0);
    EXPECT_EQ(device.log, (Log{"Play"}));
    EXPECT_EQ(device.Position(), 3000);
    EXPECT_EQ(device.Mode(), ModePlaying);
}

TEST_F(MonitorTest, ATrackResumedByPauseStillAdvancesAtItsEnd) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 10000}, {"/m/b.mp3", 9000}});
    PlayEntry(0);
    form().BitBtn3->Click();  // pause
    form().BitBtn3->Click();  // resume: the flag stays 1
    ASSERT_EQ(form().State.PausedByUser, 1);
    device.Advance(3000);
    Tick();
    device.Advance(20000);  // reaches its end and stops by itself
    Tick(2);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(device.FileName(), "/m/b.mp3");
    EXPECT_EQ(device.Mode(), ModePlaying);
}

TEST_F(MonitorTest, DraggingThePlayingTracksThumbDoesNotSkip) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 22000}, {"/m/b.mp3", 9000}});
    PlayEntry(0);
    device.Advance(4000);
    Tick();
    device.ClearLog();

    Run([&] { form().Image4MouseDown(At(2)); });
    EXPECT_EQ(form().State.SeekDragging, 1);
    Tick(3);
    const int before = Thumb();
    Run([&] { form().Image4MouseMove(At(2 + 50)); });  // 50 pixels right
    EXPECT_EQ(Thumb(), before + 50);
    Tick(3);
    EXPECT_EQ(Thumb(), before + 50);  // the monitor leaves a dragged thumb alone
    EXPECT_EQ(device.log, (Log{"Stop"}));
    const int target = form().TrackBar1->Position();
    EXPECT_EQ(target, 9000);  // Round((before + 50 - 8) / 220 * 22000), before = 48

    Run([&] { form().Image4MouseUp(At(2)); });
    EXPECT_EQ(device.log, (Log{"Stop", "Seek 9000", "Play"}));
    Tick(3);
    EXPECT_EQ(device.log, (Log{"Stop", "Seek 9000", "Play"}));
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(device.Mode(), ModePlaying);
    EXPECT_EQ(form().TrackBar1->Position(), 9000);
    EXPECT_EQ(form().State.SeekDragging, 0);
}

TEST_F(MonitorTest, ClickOnAStoppedTracksSeekBarLeavesItThere) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 22000}, {"/m/b.mp3", 9000}});
    PlayEntry(0);
    device.Advance(4000);
    Tick();
    form().BitBtn2->Click();  // stop: rewinds to 0
    device.ClearLog();
    PointAt(100);             // thumb at 116: (116 - 8) / 220 of the length
    Run([&] { form().Image3Click(); });
    EXPECT_EQ(device.log, (Log{"Stop", "Seek 10800"}));
    EXPECT_EQ(form().State.ResumeAfterSeek, 0);
    Tick(5);
    EXPECT_EQ(device.log, (Log{"Stop", "Seek 10800"}));
    EXPECT_EQ(form().TrackBar1->Position(), 10800);
    EXPECT_EQ(device.Position(), 10800);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Thumb(), 116);
}

TEST_F(MonitorTest, FailedOpenIsReportedOnceAndTicksStayQuiet) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 5000}});
    form().Entries.AppendEntry("/m/gone.mp3", "gone.mp3");  // a path the device cannot open
    PlayEntry(0);
    device.Advance(2000);
    Tick();
    device.Advance(5000);
    Tick();  // the end of a.mp3: the advance fails to open the next entry
    ASSERT_EQ(reports, QStringList{"File not found"});
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(form().State.CurrentFile, "/m/gone.mp3");
    EXPECT_EQ(device.FileName(), "/m/gone.mp3");
    EXPECT_FALSE(device.IsOpen());

    // The buttons' flags set, the monitor still asks nothing of the closed device.
    form().BitBtn5MouseDown(At(1));
    form().BitBtn4MouseDown(At(1));
    ASSERT_EQ(form().State.ForwardHeld, 1);
    device.ClearLog();
    Tick(10);
    EXPECT_EQ(reports, QStringList{"File not found"});
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(S(form().Label8->Caption()), "gone.mp3");
    EXPECT_EQ(form().TrackBar1->Position(), 5000);  // kept from the track before

    // A double-click on a playable entry recovers.
    PlayEntry(0);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(MonitorTest, ToEndAdvancesOnTheNextTick) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 10000}, {"/m/b.mp3", 9000}});
    PlayEntry(0);
    device.Advance(1000);
    Tick();
    device.ClearLog();
    form().BitBtn7->Click();
    EXPECT_EQ(device.log, (Log{"Seek 10000"}));
    EXPECT_EQ(form().TrackBar1->Position(), 10000);
    Tick();
    EXPECT_EQ(device.log, (Log{"Seek 10000", "Close", "Open /m/b.mp3", "Seek 0", "Play"}));
    EXPECT_EQ(Selected(), 1);
}

struct HeldCase {
    const char* name;
    enum Start { Playing, Paused, Stopped } start;
    bool forward, rewind;
    Log log;
    int position;  // the device's, after the tick
    int trackBar;
    int mode;
};

class MonitorHeldTest : public MonitorTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(MonitorHeldTest, OneTickOfHeldButtons) {
    const HeldCase& c = GetParam();
    StartPlayer();
    AddEntries({{"/m/a.mp3", 100000}, {"/m/b.mp3", 9000}});
    PlayEntry(0);
    device.Advance(50000);
    Tick();
    if (c.start == HeldCase::Paused) form().BitBtn3->Click();
    if (c.start == HeldCase::Stopped) form().BitBtn2->Click();  // stopped at 0
    if (c.forward) form().BitBtn5MouseDown(At(1));
    if (c.rewind) form().BitBtn4MouseDown(At(1));
    device.ClearLog();
    Tick();
    EXPECT_EQ(device.log, c.log);
    EXPECT_EQ(device.Position(), c.position);
    EXPECT_EQ(form().TrackBar1->Position(), c.trackBar);
    EXPECT_EQ(device.Mode(), c.mode);
    EXPECT_EQ(Selected(), 0);

    // Released, the next ticks leave the device alone; a stopped track is not taken for finished.
    form().BitBtn5MouseUp(At(1));
    form().BitBtn4MouseUp(At(1));
    EXPECT_EQ(form().State.ForwardHeld, 0);
    EXPECT_EQ(form().State.RewindHeld, 0);
    if (c.mode != ModePlaying) {
        device.ClearLog();
        Tick(3);
        EXPECT_TRUE(device.log.empty());
        EXPECT_EQ(form().TrackBar1->Position(), c.trackBar);
    }
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorHeldTest,
    ::testing::Values(
        // playing: one nudge beyond playback; the track bar follows at the next sync
        HeldCase{"forward_playing", HeldCase::Playing, true, false, {"Pause", "Seek 50001", "Play"}, 50001, 50000,
                 ModePlaying},
        HeldCase{"rewind_playing", HeldCase::Playing, false, true, {"Pause", "Seek 49000", "Play"}, 49000, 50000,
                 ModePlaying},
        HeldCase{"both_playing", HeldCase::Playing, true, true,
                 {"Pause", "Seek 50001", "Play", "Pause", "Seek 49001", "Play"}, 49001, 50000, ModePlaying},
        // not playing: a further 200 ms, and the last toggle meets a device the seek stopped
        HeldCase{"forward_paused", HeldCase::Paused, true, false, {"Resume", "Seek 50001", "Play", "Seek 50201"},
                 50201, 50201, ModeStopped},
        HeldCase{"rewind_paused", HeldCase::Paused, false, true, {"Resume", "Seek 49000", "Play", "Seek 48800"},
                 48800, 48800, ModeStopped},
        HeldCase{"forward_stopped", HeldCase::Stopped, true, false, {"Seek 1", "Play", "Seek 201"}, 201, 201,
                 ModeStopped},
        // targets below 0 go to the device as they are; it keeps the position within the track
        HeldCase{"both_stopped", HeldCase::Stopped, true, true,
                 {"Seek 1", "Play", "Seek 201", "Seek -799", "Play", "Seek -200"}, 0, 0, ModeStopped}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(MonitorTest, SeekThumbSitsAtEightWithMaxZero) {
    StartPlayer();
    AddEntries({{"/m/empty.wav", 0}});
    PlayEntry(0);
    ASSERT_EQ(form().TrackBar1->Max(), 0);
    form().Image4->move(100, form().Image4->y());
    Tick();
    EXPECT_EQ(Thumb(), 8);
    // Dragged, it comes back to 8 as well.
    Run([&] { form().Image4MouseDown(At(2)); });
    Run([&] { form().Image4MouseMove(At(60)); });
    EXPECT_EQ(Thumb(), 8);
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

TEST_F(MonitorTest, IdleMonitorBeforeAnyTrack) {
    StartPlayer();
    Tick(3);
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(S(form().Label2->Caption()), "00:00:00:00");
    EXPECT_EQ(S(form().Label3->Caption()), "00:00:00:01");
    EXPECT_EQ(S(form().Label11->Caption()), "00 : 00");
    EXPECT_EQ(S(form().Label14->Caption()), "00 : 00");
    EXPECT_EQ(Thumb(), 8);
    EXPECT_EQ(VolumeThumb(), form().Image9->x() + 61);  // full volume at start
    EXPECT_FALSE(form().Label4->Caption().isEmpty());
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

}  // namespace
}  // namespace ksr::test
