// The frame walk behind a cheap, exact mp3 open.
#include <cstring>
#include <fstream>

#include "device_fixture.h"
#include "media/readers/byte_source.h"
#include "media/readers/mp3_frames.h"

namespace ksr::test {
namespace {

// Binary mode keeps each byte as stored, so offsets cut from the result match offsets in the file.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An empty result means that no mp3 was recognised, so callers assert on it before they read a
// field.
std::optional<Mp3Layout> Scan(const std::string& bytes) {
    return ScanMp3(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The independent truth for the walk: the file is decoded in full and its samples counted. The
// product stays in 64 bits and the division drops the fraction, so 132300 samples at 44100 Hz give
// 3000 ms.
int DecodedMs(const std::string& path) {
    int rate = 0;
    const int64_t samples = DecodedSamples(path, &rate);
    return int(samples * 1000 / rate);
}

// Some of these play, so they need a sound server to play into.
class Mp3LengthTest : public ::testing::Test {
protected:
    // Derived suites inherit these two, so Mp3EncodingTest and Mp3WrapTest each start and stop the
    // server around their own cases. The folder, in contrast, is new for each test, which lets
    // tests reuse names such as plain.mp3.
    static void SetUpTestSuite() { SuiteSoundServer::Start(); }
    static void TearDownTestSuite() { SuiteSoundServer::Stop(); }
    TempDir dir;
};

struct EncodingCase {
    const char* name;
    AudioFormat format;
    std::vector<ToneSegment> sound;
};

// googletest finds this by argument lookup and prints the case name in failures; without it the
// parameter would be shown as raw bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class Mp3EncodingTest : public Mp3LengthTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(Mp3EncodingTest, FrameWalkMatchesAFullDecodeWithinAFrame) {
    const std::string path = dir.file("x.mp3");
    MakeAudio(path, GetParam().format, GetParam().sound);
    const auto layout = ScanMp3File(Bytes(path));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->sampleRate, kMediaRate);
    // Just the xing case carries a length header; the plain cbr and vbr files must be measured by
    // counting their frames.
    EXPECT_EQ(layout->lengthHeader, GetParam().format == AudioFormat::Mp3Xing);
    // One MPEG-1 layer III frame holds 1152 samples, so the allowance is one frame in whole
    // milliseconds: 26 at 44100 Hz.
    EXPECT_NEAR(layout->LengthMs(), DecodedMs(path), 1152 * 1000 / kMediaRate);

    GstMediaDevice device;
    device.SetFileName(Bytes(path));
    device.Open();
    // Equality, not nearness: the device has to report the walk's own figure for a .mp3 name, with
    // no second estimate mixed in.
    EXPECT_EQ(device.Length(), layout->LengthMs());
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, Mp3EncodingTest,
    ::testing::Values(EncodingCase{"cbr", AudioFormat::Mp3Cbr, {{440, 3.0}}},
                      EncodingCase{"vbr", AudioFormat::Mp3Vbr, {{440, 3.0}}},
                      EncodingCase{"xing", AudioFormat::Mp3Xing, {{0, 1.0}, {440, 2.0, 0.5, true}}},
                      EncodingCase{"tiny", AudioFormat::Mp3Cbr, {{440, 0.05}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Mp3LengthTest, VbrWithoutHeaderIsExactWhereTheEnginesEstimateIsNot) {
    // Quiet first, then noise: the first frames' bit rate says nothing about the rest.
    const std::string path = dir.file("vbr.mp3");
    MakeAudio(path, AudioFormat::Mp3Vbr, {{0, 2.0}, {440, 3.0, 0.5, true}});
    const int truth = DecodedMs(path);
    EXPECT_NEAR(truth, 5000, 60);

    GstMediaDevice device;
    device.SetFileName(Bytes(path));
    device.Open();
    const int length = device.Length();
    EXPECT_NEAR(length, truth, 1152 * 1000 / kMediaRate);

    // The engine alone estimates from the first frames' bit rate.
    const EngineOpened engine = EngineOpens(path);
    // Without a successful open, the length compared below would mean nothing.
    ASSERT_TRUE(engine.ok) << engine.error;
    // Checks the premise of the test. If the engine's figure came within 100 ms, agreement between
    // device and decode would no longer show that the walk made the difference.
    EXPECT_GT(std::abs(engine.lengthMs - truth), 100)
        << "the engine's estimate (" << engine.lengthMs << " ms) was expected to be off";

    // Stable for the open element, also across playback to the end.
    device.Play();
    // Data has to flow for a moment first, since an engine may revise its idea of the duration
    // while it parses.
    Pass(0.3);
    EXPECT_EQ(device.Length(), length);
    // Starting 300 ms before the end reaches the end of the track without playing all five
    // seconds.
    device.SetPosition(length - 300);
    device.Play();
    EXPECT_TRUE(WaitWhilePlaying(device, 3));
    EXPECT_EQ(device.Length(), length);
    EXPECT_EQ(device.Position(), length);
}

// Tags around the audio and junk inside it must not change the count.
struct WrapCase {
    const char* name;
    std::function<std::string(const std::string&)> wrap;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class Mp3WrapTest : public Mp3LengthTest, public ::testing::WithParamInterface<WrapCase> {};

// Builds a tag of body + 10 bytes, or body + 20 with a footer. The size field counts the body
// alone and is stored as four bytes of seven bits, so 3000 becomes 0, 0, 23, 56 (23 * 128 + 56). A
// reader that took it as a plain 32-bit number would skip the wrong distance.
std::string Id3v2(size_t body, bool footer = false) {
    std::string tag = "ID3";
    tag += char(4);
    tag += char(0);
    // This flag announces the footer; a reader that ignores it would stop ten bytes short of the
    // tag's end.
    tag += char(footer ? 0x10 : 0);
    tag += char((body >> 21) & 0x7F);
    tag += char((body >> 14) & 0x7F);
    tag += char((body >> 7) & 0x7F);
    tag += char(body & 0x7F);
    // The body holds bytes that look like frame syncs, which must be skipped, not counted.
    for (size_t i = 0; i < body; ++i) tag += char(i % 3 ? 0xFF : 0xFB);
    // The footer repeats the version, flags and size bytes of the header behind a reversed mark.
    if (footer) tag += "3DI" + tag.substr(3, 7);
    return tag;
}

// Header and footer are 32 bytes each, but the size field covers the items and the footer only:
// 300 item bytes are stored as 332 while the whole tag takes 364. The block is filler rather than
// a real item, so it can be skipped by size but not parsed.
std::string Ape(size_t items) {
    auto le32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
        return s;
    };
    std::string block(items, char(0xFF));
    // The top flag bit says that the tag has a header, and bit 29 marks this block as that header;
    // the footer below has the first bit alone.
    const std::string header = "APETAGEX" + le32(2000) + le32(uint32_t(items + 32)) + le32(1) +
                               le32(0xA0000000u) + std::string(8, '\0');
    const std::string footer = "APETAGEX" + le32(2000) + le32(uint32_t(items + 32)) + le32(1) +
                               le32(0x80000000u) + std::string(8, '\0');
    return header + block + footer;
}

// This tag has a fixed size of 128 bytes and is recognised by its place at the very end, so the
// wrappers append it last. Its 0xFF filler could pass for the start of a frame sync.
std::string Id3v1() { return "TAG" + std::string(125, char(0xFF)); }

// Both scans use the same encoded bytes, so encoder padding cancels out and the comparison can be
// exact.
TEST_P(Mp3WrapTest, LengthIsUnchanged) {
    const std::string path = dir.file("plain.mp3");
    MakeTone(path, AudioFormat::Mp3Cbr, 440, 1.0);
    const std::string plain = ReadBytes(path);
    const auto reference = Scan(plain);
    ASSERT_TRUE(reference);
    const auto wrapped = Scan(GetParam().wrap(plain));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->frames, reference->frames);
    EXPECT_EQ(wrapped->LengthMs(), reference->LengthMs());
}

// Two tags in a row, 120 and 510 bytes long, require the skipping to repeat after the first. The
// leading junk holds no 0xFF, so it offers no false sync and the first real frame must be searched
// for.
INSTANTIATE_TEST_SUITE_P(
    Wrappers, Mp3WrapTest,
    ::testing::Values(
        WrapCase{"id3v2", [](const std::string& s) { return Id3v2(3000) + s; }},
        WrapCase{"id3v2_footer_and_two_tags",
                 [](const std::string& s) { return Id3v2(100, true) + Id3v2(500) + s; }},
        WrapCase{"id3v1", [](const std::string& s) { return s + Id3v1(); }},
        WrapCase{"ape_and_id3v1", [](const std::string& s) { return s + Ape(300) + Id3v1(); }},
        WrapCase{"all", [](const std::string& s) { return Id3v2(64) + s + Ape(40) + Id3v1(); }},
        WrapCase{"junk_before", [](const std::string& s) { return std::string(700, '\x11') + s; }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Mp3LengthTest, JunkInsideOrAtTheEndIsSkipped) {
    const std::string path = dir.file("plain.mp3");
    MakeTone(path, AudioFormat::Mp3Cbr, 440, 1.0);
    const std::string plain = ReadBytes(path);
    const auto reference = Scan(plain);
    ASSERT_TRUE(reference);
    // 417/418-byte frames at 128 kbit/s: put junk between two frames in the middle.
    const auto middle = Scan(plain.substr(0, 418 * 10) + std::string(333, '\x55') + plain.substr(418 * 10));
    // Zeros longer than two frames: no sync can start there, so the count must stay exact.
    const auto tail = Scan(plain + std::string(1000, '\x00'));
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->frames, reference->frames);
    ASSERT_TRUE(middle);
    // Frames of 417 bytes among the first ten move the boundary away from byte 4180, so the junk
    // may split a frame. Losing that one is allowed.
    EXPECT_NEAR(middle->frames, reference->frames, 1);
}

TEST_F(Mp3LengthTest, BytesThatAreNoMp3AreRefused) {
    // Covers empty input, input shorter than a four-byte header, zeros without a sync, 0xFF bytes
    // that have the sync bits but invalid header fields, tags with no audio behind them, and
    // another format's opening bytes.
    for (const std::string& bytes :
         {std::string(), std::string(3, '\xFF'), std::string(100000, '\0'),
          std::string(5000, '\xFF'), Id3v2(200), Id3v1(), std::string("RIFF....WAVEfmt ")}) {
        EXPECT_FALSE(Scan(bytes)) << bytes.size() << " bytes";
    }
    // An 11-bit sync turns up by chance about ten times in 20000 random bytes, so one match must
    // not be enough to accept a file.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::string path = dir.file("r.bin");
        MakeRandomBytes(path, 20000, seed);
        EXPECT_FALSE(ScanMp3File(Bytes(path))) << "seed " << seed;
    }
    // A path that cannot be read, be it missing or a folder, gives the same empty result and no
    // exception.
    EXPECT_FALSE(ScanMp3File(Bytes(dir.file("missing.mp3"))));
    EXPECT_FALSE(ScanMp3File(Bytes(dir.path())));
}

TEST_F(Mp3LengthTest, MpegTwoFramesCountHalfAsManySamples) {
    // 22050 Hz is MPEG-2 layer III: 576 samples a frame.
    const std::string wav = dir.file("low.wav");
    const std::string mp3 = dir.file("low.mp3");
    MakeTone(wav, AudioFormat::Wav, 300, 2.0);
    // The resampling must come before the encoder, which picks MPEG-2 from the 22050 Hz it is fed.
    ASSERT_EQ(RunCommand({"gst-launch-1.0", "-q", "filesrc", "location=" + wav, "!", "wavparse", "!",
                          "audioresample", "!", "audio/x-raw,rate=22050", "!", "audioconvert", "!",
                          "lamemp3enc", "target=bitrate", "bitrate=48", "cbr=true", "!", "filesink",
                          "location=" + mp3}),
              0);
    const auto layout = ScanMp3File(Bytes(mp3));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->sampleRate, 22050);
    // Counting 1152 samples a frame here would double the length.
    EXPECT_EQ(layout->samples, int64_t(layout->frames) * 576);
    EXPECT_NEAR(layout->LengthMs(), DecodedMs(mp3), 576 * 1000 / 22050);
}

// The frames of hours of MPEG-2.5 layer III at 8 kbit/s, mono, 8000 Hz: 72 bytes and 72 ms each.
std::string SmallFrames(int count) {
    std::string frame(72, '\0');
    // After the sync bits, 0xE3 selects MPEG-2.5 layer III without a checksum, 0x18 gives 8 kbit/s
    // at 8000 Hz without padding, and 0xC0 is mono. A frame's 576 samples at 8000 Hz last 72 ms.
    frame[0] = char(0xFF), frame[1] = char(0xE3), frame[2] = char(0x18), frame[3] = char(0xC0);
    std::string bytes;
    bytes.reserve(size_t(count) * frame.size());
    for (int i = 0; i < count; ++i) bytes += frame;
    return bytes;
}

// Keeps two answers apart: no value means the bytes are no mp3, while a table without points means
// an mp3 that was measured but gets no seek table.
std::optional<Mp3SeekTable> TableOf(const std::string& bytes) {
    Mp3SeekTable table;
    MemoryBytes source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!ScanMp3(source, &table)) return std::nullopt;
    return table;
}

TEST_F(Mp3LengthTest, SeekTablePointsAtFramesByTimeAndStaysSmall) {
    constexpr int64_t kFrameNs = 72000000;
    struct Case {
        const char* what;
        int frames;
        std::string before;
    };
    // Three hours and a half: the step doubles until the table fits.
    for (const Case& c : {Case{"a minute", 834, ""}, Case{"hours", 175000, ""}, Case{"behind a tag", 834, Id3v2(3000)},
                          Case{"behind junk", 834, std::string(700, '\x11')}}) {
        SCOPED_TRACE(c.what);
        const std::string frames = SmallFrames(c.frames);
        const auto table = TableOf(c.before + frames);
        ASSERT_TRUE(table);
        ASSERT_FALSE(table->points.empty());
        EXPECT_LE(table->points.size(), kMp3SeekPoints);
        // Offsets count from behind a leading tag but include leading junk, so the first point
        // stands at 0 after the tag and at 700 after the junk.
        const uint64_t junk = c.before.rfind("ID3", 0) == 0 ? 0 : c.before.size();
        EXPECT_EQ(table->points.front().offset, junk);
        EXPECT_EQ(std::memcmp(table->firstHeader, frames.data(), 4), 0);
        const int64_t lengthNs = int64_t(c.frames) * kFrameNs;
        // The step doubles only when the finer one overflows the table, so it ends below twice the
        // length divided by the point limit. Short files are bound by the one-second floor
        // instead.
        EXPECT_LE(table->stepNs, std::max<int64_t>(1000000000, 2 * lengthNs / int64_t(kMp3SeekPoints)));
        for (size_t i = 0; i < table->points.size(); ++i) {
            const Mp3SeekTable::Point& p = table->points[i];
            // Each point is a frame's start, at that frame's time, about a step after the last.
            ASSERT_EQ((p.offset - junk) % 72, 0u) << i;
            // A point 720 bytes past the first frame is frame 10, due at 720 ms.
            ASSERT_EQ(p.ns, int64_t((p.offset - junk) / 72) * kFrameNs) << i;
            if (i > 0) {
                const int64_t gap = p.ns - table->points[i - 1].ns;
                // A point is the first frame at or past the step: with a step of one second that
                // is 14 frames, or 1008 ms.
                ASSERT_GE(gap, table->stepNs) << i;
                ASSERT_LT(gap, 2 * table->stepNs) << i;
            }
        }
        // The table must reach close to the end, not stop once it is full.
        EXPECT_GT(table->points.back().ns + 2 * table->stepNs, lengthNs);
    }
    // No table where the walk would not count as a parser does: junk inside, or a length header.
    const std::string minute = SmallFrames(834);
    // The cut falls exactly between frames 400 and 401, so no frame is damaged and the junk alone
    // has to suppress the table.
    const auto cut = TableOf(minute.substr(0, 72 * 400) + std::string(333, '\x55') + minute.substr(72 * 400));
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->points.empty());
    const std::string path = dir.file("xing.mp3");
    MakeAudio(path, AudioFormat::Mp3Xing, {{440, 2.0}});
    const auto xing = TableOf(ReadBytes(path));
    ASSERT_TRUE(xing);
    EXPECT_TRUE(xing->points.empty());
}

}  // namespace
}  // namespace ksr::test
