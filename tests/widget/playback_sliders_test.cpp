// The volume slider and the seek bar: clicks read the cursor, drags move by the pointer.
#include "playback_fixture.h"

namespace ksr::test {
namespace {

// Packs one level into both 16-bit halves, the layout of the wave volume: left channel low, right
// channel high. The level must not exceed 65535, or the low half would carry into the high one;
// Both(65535) is exactly 0xFFFFFFFF.
uint32_t Both(uint32_t level) { return level + level * 65536u; }

class SlidersTest : public PlaybackFixture {
protected:
    // Left edge from which volume thumb places are measured. The thumb runs from Bar() + 1 at
    // silence to Bar() + 61 at full volume, so 60 pixels cover 0 to 65535.
    int Bar() { return form().Image9->x(); }  // 11
};

// The thumb lands 18 right of menuX, held within 12 to 72, and the level is Round((thumb - 12) /
// 60 * 65535). For menuX 53 the thumb is 71, so 59 / 60 of the scale: 64442.75, rounded to 64443.
struct VolumeClickCase {
    int menuX;
    int thumb;
    uint32_t level;
};

class VolumeClickTest : public SlidersTest, public ::testing::WithParamInterface<VolumeClickCase> {};

TEST_P(VolumeClickTest, ClickPlacesTheThumbAndSetsBothChannels) {
    const VolumeClickCase& c = GetParam();
    StartPlayer();
    form().move(70, 30);
    // The two halves differ and match no case, so a click that wrote nothing, or one channel
    // alone, would fail the Both() check.
    waveOut.value = 0x12345678u;
    PointAt(c.menuX);
    Run([&] { form().Image9Click(); });
    EXPECT_EQ(VolumeThumb(), c.thumb);
    EXPECT_EQ(waveOut.value, Both(c.level));
    Tick();  // the monitor reads the value back to the same place
    EXPECT_EQ(VolumeThumb(), c.thumb);
}

INSTANTIATE_TEST_SUITE_P(Clicks, VolumeClickTest,
                         ::testing::Values(VolumeClickCase{11, 29, 18568},  // the bar's left end: 17 into the scale
                                           VolumeClickCase{53, 71, 64443},
                                           VolumeClickCase{54, 72, 65535},
                                           VolumeClickCase{77, 72, 65535},
                                           VolumeClickCase{-20, 12, 0}));

// A move shifts the thumb by the pointer's x less the stored grab point. As x counts from the
// thumb itself, each move starts where the last one ended: 72 - 100 is held at 12, and the next +
// 2 gives 14, not 74.
TEST_F(SlidersTest, VolumeDragStopsAtBothEndsAndTheMonitorLeavesItAlone) {
    StartPlayer();
    Tick();
    Run([&] { form().Image10MouseDown(At(3)); });
    EXPECT_EQ(form().State.VolumeDragging, 1);
    EXPECT_EQ(form().State.ThumbGrabX, 3);
    Run([&] { form().Image10MouseMove(At(3 - 100)); });
    EXPECT_EQ(VolumeThumb(), Bar() + 1);
    EXPECT_EQ(waveOut.value, 0u);
    Run([&] { form().Image10MouseMove(At(3 + 2)); });  // two pixels in: 2184 on each channel
    EXPECT_EQ(VolumeThumb(), Bar() + 3);
    EXPECT_EQ(waveOut.value, Both(2184));
    waveOut.value = 0xFFFFFFFFu;  // changed elsewhere while the thumb is held
    // Full volume would put the thumb at Bar() + 61; it stays at + 3 because VolumeDragging is
    // still 1.
    Tick(2);
    EXPECT_EQ(VolumeThumb(), Bar() + 3);
    Run([&] { form().Image10MouseMove(At(3 + 200)); });
    EXPECT_EQ(VolumeThumb(), Bar() + 61);
    EXPECT_EQ(waveOut.value, 0xFFFFFFFFu);
    Run([&] { form().Image10MouseUp(At(3)); });
    EXPECT_EQ(form().State.VolumeDragging, 0);
    // With the flag back at 0 the monitor follows the device again: 6554 / 65535 * 60 rounds to 6,
    // plus 1 for the left end.
    waveOut.value = Both(6554);
    Tick();
    EXPECT_EQ(VolumeThumb(), Bar() + 7);
    // moves without a press do nothing
    Run([&] { form().Image10MouseMove(At(30)); });
    EXPECT_EQ(VolumeThumb(), Bar() + 7);
}

struct ChannelsCase {
    uint32_t value;
    int offset;  // thumb - Image9.Left
};

class VolumeChannelsTest : public SlidersTest, public ::testing::WithParamInterface<ChannelsCase> {};

// The high half alone sets the thumb: 0x0000FFFF rests at 1 though the left channel is full.
// 0x8000 gives 32768 / 65535 * 60, about 30, hence offset 31.
TEST_P(VolumeChannelsTest, TheRightChannelDecidesThePlace) {
    StartPlayer();
    waveOut.value = GetParam().value;
    Tick();
    EXPECT_EQ(VolumeThumb() - Bar(), GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Values, VolumeChannelsTest,
                         ::testing::Values(ChannelsCase{0x0000FFFFu, 1}, ChannelsCase{0xFFFF0000u, 61},
                                           ChannelsCase{0u, 1}, ChannelsCase{0x80008000u, 31},
                                           ChannelsCase{0xFFFFFFFFu, 61}));

TEST_F(SlidersTest, WithoutVolumeControlTheThumbRestsAtTheLeftEnd) {
    waveOut.capable = false;
    StartPlayer();
    Tick();
    EXPECT_EQ(VolumeThumb(), Bar() + 1);
    PointAt(50);
    Run([&] { form().Image9Click(); });
    EXPECT_EQ(VolumeThumb(), 68);  // placed by the click, only the level cannot change
    Tick();
    // The tick takes back what the click placed, since without volume control the monitor shows
    // the left end.
    EXPECT_EQ(VolumeThumb(), Bar() + 1);
    EXPECT_EQ(waveOut.value, 0xFFFFFFFFu);  // never written
}

// The thumb is menuX + 16 and the position Round((thumb - 8) / 220 * 22000), or 100 per pixel.
// menuX 231 gives thumb 247 and 23900; the seek uses the track bar's limit of 22000, while the
// thumb still stands at 247 right after the click.
struct SeekClickCase {
    int menuX;
    int thumb;     // right after the click
    int position;  // sought, of 22000
};

class SeekClickTest : public SlidersTest, public ::testing::WithParamInterface<SeekClickCase> {};

TEST_P(SeekClickTest, ClickSeeksAndResumesAPlayingTrack) {
    const SeekClickCase& c = GetParam();
    StartPlayer();
    form().move(33, 21);
    AddEntries({{"/m/a.mp3", 22000}});
    PlayEntry(0);
    device.Advance(1000);
    Tick();
    device.ClearLog();
    PointAt(c.menuX);
    Run([&] { form().Image3Click(); });
    // Play comes last because the track was playing at the click, which ResumeAfterSeek records; a
    // stopped track would get only the first two requests.
    EXPECT_EQ(device.log, (Log{"Stop", "Seek " + std::to_string(c.position), "Play"}));
    EXPECT_EQ(form().State.ResumeAfterSeek, 1);
    EXPECT_EQ(Thumb(), c.thumb);
    EXPECT_EQ(form().TrackBar1->Position(), c.position);
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

INSTANTIATE_TEST_SUITE_P(Clicks, SeekClickTest,
                         ::testing::Values(SeekClickCase{11, 27, 1900},  // 19 / 220 of the length
                                           SeekClickCase{100, 116, 10800},
                                           SeekClickCase{212, 228, 22000},
                                           SeekClickCase{231, 247, 22000}));  // the track bar clamps

// At 11000 of 22000 the thumb starts at 8 + 110 = 118, and dx moves it from there within 8 to 228.
// One pixel right is 119, so 111 / 220 of the length: 11100.
struct SeekDragCase {
    const char* name;
    int dx;
    int position;
    int thumb;
};

class SeekDragTest : public SlidersTest, public ::testing::WithParamInterface<SeekDragCase> {};

TEST_P(SeekDragTest, DragPastEitherEndStopsAtTheEnds) {
    const SeekDragCase& c = GetParam();
    StartPlayer();
    AddEntries({{"/m/a.mp3", 22000}});
    PlayEntry(0);
    device.Advance(11000);
    Tick();
    device.ClearLog();
    Run([&] { form().Image4MouseDown(At(1)); });
    // A press at 1 is stored as 2, so the move below counts from 2 to shift the thumb by exactly
    // dx.
    EXPECT_EQ(form().State.ThumbGrabX, 2);
    Run([&] { form().Image4MouseMove(At(2 + c.dx)); });
    EXPECT_EQ(form().TrackBar1->Position(), c.position);
    EXPECT_EQ(Thumb(), c.thumb);
    Tick();
    EXPECT_EQ(Thumb(), c.thumb);
    Run([&] { form().Image4MouseUp(At(1)); });
    // Stop comes from the press, Seek and Play from the release. The move changes only the track
    // bar and the thumb, so the device gets a single seek.
    EXPECT_EQ(device.log, (Log{"Stop", "Seek " + std::to_string(c.position), "Play"}));
    EXPECT_EQ(form().State.SeekDragging, 0);
}

INSTANTIATE_TEST_SUITE_P(Drags, SeekDragTest,
                         ::testing::Values(SeekDragCase{"far_left", -300, 0, 8},
                                           SeekDragCase{"far_right", 400, 22000, 228},
                                           SeekDragCase{"one_pixel_right", 1, 11100, 119}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(SlidersTest, WithNoFileTheSeekBarDoesNothing) {
    StartPlayer();
    // A place away from the left end: still 60 after the click, press, move and release, it shows
    // that none of them touched the thumb.
    form().Image4->move(60, form().Image4->y());
    PointAt(150);
    Run([&] { form().Image3Click(); });
    Run([&] { form().Image4MouseDown(At(2)); });
    Run([&] { form().Image4MouseMove(At(40)); });
    Run([&] { form().Image4MouseUp(At(2)); });
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(form().State.SeekDragging, 0);
    EXPECT_EQ(form().TrackBar1->Position(), 0);
    EXPECT_EQ(Thumb(), 60);
    Tick();
    EXPECT_EQ(Thumb(), 8);
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

TEST_F(SlidersTest, PressWithNoDeviceOpenIsReportedAndStartsNoDrag) {
    StartPlayer();
    form().Entries.AppendEntry("/m/gone.mp3", "gone.mp3");
    PlayEntry(0);
    // The failed open has already reported itself; cleared so that the counts below cover only the
    // press and the click.
    reports.clear();
    device.ClearLog();
    Run([&] { form().Image4MouseDown(At(2)); });
    EXPECT_EQ(reports, QStringList{kNoDevice});
    // A path is set, so the press fails at the device instead, before the flag is raised. A flag
    // left at 1 would keep the monitor off the thumb.
    EXPECT_EQ(form().State.SeekDragging, 0);
    PointAt(100);
    Run([&] { form().Image3Click(); });
    EXPECT_EQ(reports.size(), 2);
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(form().TrackBar1->Position(), 0);
}

}  // namespace
}  // namespace ksr::test
