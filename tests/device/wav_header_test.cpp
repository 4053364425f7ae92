// The header read behind a cheap wav open: whatever it accepts, the engine opens the same way
// and with the same length; whatever it refuses is opened by the engine exactly as before.
#include <algorithm>
#include <fstream>
#include <random>

#include <gmock/gmock.h>

#include "device_fixture.h"
#include "platform/errors.h"
#include "media/readers/wav_header.h"

namespace ksr::test {
namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Le16(uint32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// One RIFF chunk, padded to an even length unless told otherwise.
std::string Chunk(const std::string& tag, const std::string& body, bool pad = true) {
    std::string c = tag + Le32(uint32_t(body.size())) + body;
    if (pad && body.size() % 2) c += '\0';
    return c;
}

std::string Riff(const std::string& chunks) { return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

struct Format {
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    uint16_t align = 0;      // 0: channels * bytes per sample
    uint32_t byteRate = 0;   // 0: align * rate
    std::string extra;       // after the 16 common bytes
};

std::string Fmt(const Format& f) {
    const uint16_t align = f.align ? f.align : uint16_t(f.channels * ((f.bits + 7) / 8));
    const uint32_t byteRate = f.byteRate ? f.byteRate : align * f.rate;
    return Chunk("fmt ", Le16(f.tag) + Le16(f.channels) + Le32(f.rate) + Le32(byteRate) + Le16(align) +
                             Le16(f.bits) + f.extra);
}

// WAVE_FORMAT_EXTENSIBLE tail: cbSize, valid bits, channel mask, sub-format GUID.
std::string Extensible(uint32_t subFormat, uint16_t validBits, uint32_t mask) {
    return Le16(22) + Le16(validBits) + Le32(mask) + Le32(subFormat) + Le32(0x00100000) +
           Le32(0xaa000080) + Le32(0x719b3800);
}

// Sample bytes that never look like a DTS sync word.
std::string Samples(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 37) & 0xFF);
    return s;
}

std::string Info(const std::string& title) { return Chunk("LIST", "INFO" + Chunk("INAM", title)); }

// What Open gives: the length, or the text it fails with.
struct Opened {
    bool ok = false;
    int length = 0;
    QString error;
    bool operator==(const Opened&) const = default;
};

void PrintTo(const Opened& o, std::ostream* os) {
    if (o.ok)
        *os << "open, " << o.length << " ms";
    else
        *os << "failed: \"" << o.error.toStdString() << "\"";
}

Opened OpenAs(const std::string& path) {
    GstMediaDevice device;
    device.SetFileName(Bytes(path));
    try {
        device.Open();
        return {true, device.Length(), {}};
    } catch (const KsrError& e) {
        return {false, 0, e.message()};
    }
}

// The engine alone, as every wav was opened before the readers.
Opened EngineOpensIt(const std::string& path) {
    const EngineOpened e = EngineOpens(path);
    return {e.ok, e.ok ? e.lengthMs : 0, e.ok ? QString() : QString::fromStdString(e.error)};
}

// The device opens a file as the engine alone does, or refuses it in the engine's words: one of
// the errors the engine posts for it. Which of them it posts, and first, is a race between its
// streaming threads, so a few runs of the engine gather the words it may use.
void ExpectOpenedAsTheEngineOpens(const Opened& device, const std::string& path) {
    EngineOpened engine = EngineOpens(path);
    if (engine.ok) {
        EXPECT_EQ(device, (Opened{true, engine.lengthMs, {}}));
        return;
    }
    ASSERT_FALSE(device.ok) << "the device opens it: " << device.length << " ms";
    const std::string said = device.error.toStdString();
    std::vector<std::string> words = engine.errors;
    for (int run = 1; run < 8 && std::find(words.begin(), words.end(), said) == words.end(); ++run) {
        engine = EngineOpens(path);
        ASSERT_FALSE(engine.ok);
        words.insert(words.end(), engine.errors.begin(), engine.errors.end());
    }
    EXPECT_THAT(words, ::testing::Contains(said));
}

// What a decode within the length allows: max(50 ms, 1 %).
int Tolerance(int ms) { return std::max(50, ms / 100); }

void GstLaunch(const std::vector<std::string>& pipeline) {
    std::vector<std::string> argv = {"gst-launch-1.0", "-q"};
    argv.insert(argv.end(), pipeline.begin(), pipeline.end());
    std::string output;
    ASSERT_EQ(RunCommand(argv, &output), 0) << output;
}

// audiotestsrc in the given raw caps (and through `encoder` when set), written by wavenc.
std::string Encoded(const TempDir& d, const std::string& name, const std::string& caps, int buffers,
                    int perBuffer, const std::string& encoder = {}) {
    const std::string path = d.file(name + ".wav");
    std::vector<std::string> p = {"audiotestsrc", "wave=sine", "num-buffers=" + std::to_string(buffers),
                                  "samplesperbuffer=" + std::to_string(perBuffer), "!", caps, "!"};
    if (!encoder.empty()) p.insert(p.end(), {encoder, "!"});
    p.insert(p.end(), {"wavenc", "!", "filesink", "location=" + path});
    GstLaunch(p);
    return path;
}

std::string Written(const TempDir& d, const std::string& name, const std::string& bytes) {
    const std::string path = d.file(name + ".wav");
    WriteBytes(path, bytes);
    return path;
}

// A real IMA ADPCM stream from the engine's encoder, in a header written here (wavenc takes none).
std::string ImaAdpcm(const TempDir& d) {
    const std::string raw = d.file("ima.raw");
    GstLaunch({"audiotestsrc", "num-buffers=40", "!", "audio/x-raw,rate=22050,channels=1", "!",
               "adpcmenc", "blockalign=512", "!", "filesink", "location=" + raw});
    const std::string blocks = ReadBytes(raw);
    const uint32_t perBlock = (512 - 4) * 2 + 1;
    const uint32_t count = uint32_t(blocks.size() / 512) * perBlock;
    Format f{0x11, 1, 22050, 4, 512, 22050 * 512 / perBlock, Le16(2) + Le16(uint16_t(perBlock))};
    return Written(d, "ima", Riff(Fmt(f) + Chunk("fact", Le32(count)) + Chunk("data", blocks)));
}

// A second of a tone through sox with the given output options.
std::string Sox(const TempDir& d, const std::string& name, const std::vector<std::string>& options) {
    const std::string source = d.file(name + ".source.wav");
    MakeTone(source, AudioFormat::Wav, 440, 1.0);
    std::vector<std::string> argv = {"sox", source};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(d.file(name + ".wav"));
    std::string output;
    EXPECT_EQ(RunCommand(argv, &output), 0) << output;
    return d.file(name + ".wav");
}

// A-law under WAVE_FORMAT_EXTENSIBLE, which the engine's parser does not take.
std::string AlawExtensible(const TempDir& d) {
    const std::string raw = d.file("alaw.raw");
    GstLaunch({"audiotestsrc", "num-buffers=6", "samplesperbuffer=1000", "!", "audio/x-raw,channels=2,rate=8000",
               "!", "alawenc", "!", "filesink", "location=" + raw});
    const std::string data = ReadBytes(raw);
    const std::string ext = Le16(22) + Le16(8) + Le32(3) + Le32(6) + Le32(0x00100000) + Le32(0xaa000080) +
                            Le32(0x719b3800);
    const Format f{0xFFFE, 2, 8000, 8, 2, 16000, ext};
    return Written(d, "xalaw", Riff(Fmt(f) + Chunk("fact", Le32(uint32_t(data.size() / 2))) + Chunk("data", data)));
}

// An mp3 stream inside RIFF (format 0x55), as some recorders write it.
std::string Mp3Inside(const TempDir& d) {
    const std::string mp3 = d.file("inner.mp3");
    MakeTone(mp3, AudioFormat::Mp3Cbr, 440, 1.5);
    const std::string stream = ReadBytes(mp3);
    const std::string extra = Le16(12) + Le16(1) + Le32(2) + Le16(418) + Le16(1) + Le16(1393);
    const Format f{0x55, 2, 44100, 0, 1, 16000, extra};
    return Written(d, "mp3in", Riff(Fmt(f) + Chunk("fact", Le32(66150)) + Chunk("data", stream)));
}

struct WavCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // returns the path
    bool quick;       // read from the header alone
    int expectMs;     // the length worked out by hand, or -1
};

void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

class WavOpenTest : public ::testing::TestWithParam<WavCase> {
protected:
    TempDir dir;
};

TEST_P(WavOpenTest, OpensAsTheEngineDoes) {
    const WavCase& c = GetParam();
    const std::string path = c.make(dir);
    ASSERT_FALSE(HasFatalFailure());
    const auto layout = ScanWavFile(Bytes(path));
    EXPECT_EQ(bool(layout), c.quick);

    const Opened device = OpenAs(path);
    if (!layout) {
        ExpectOpenedAsTheEngineOpens(device, path);
    } else if (layout->feed == WavFeed::File && layout->samples < 0) {
        // Raw samples the engine reads as they stand: the same length to the millisecond.
        const Opened engine = EngineOpensIt(path);
        EXPECT_TRUE(engine.ok);
        EXPECT_EQ(layout->LengthMs(), engine.length);
        EXPECT_EQ(device, engine);
    } else if (const Opened engine = EngineOpensIt(path); !engine.ok && layout->feed == WavFeed::File) {
        // A stream the engine's decoder refuses is refused in its words.
        ExpectOpenedAsTheEngineOpens(device, path);
    } else {
        // Everything else: the length of what a full decode gives (of the plain copy the engine
        // is given when it cannot read the file itself: then the hand-made length says it).
        EXPECT_TRUE(device.ok) << device.error.toStdString();
        EXPECT_EQ(device.length, layout->LengthMs());
        if (layout->feed != WavFeed::Rewritten) {
            const int decoded = DecodedMs(path, layout->feed == WavFeed::Streamed);
            EXPECT_NEAR(device.length, decoded, Tolerance(decoded));
        }
    }
    if (c.expectMs >= 0) {
        EXPECT_TRUE(device.ok);
        EXPECT_EQ(device.length, c.expectMs);
    }
}

const Format kCd{};

INSTANTIATE_TEST_SUITE_P(
    Files, WavOpenTest,
    ::testing::Values(
        // Made by the engine's own encoder.
        WavCase{"s16_stereo", [](const TempDir& d) {
                    return Encoded(d, "s16", "audio/x-raw,format=S16LE,channels=2,rate=44100", 40, 1102);
                }, true, -1},
        WavCase{"u8_mono", [](const TempDir& d) {
                    return Encoded(d, "u8", "audio/x-raw,format=U8,channels=1,rate=8000", 13, 777);
                }, true, -1},
        WavCase{"s24_stereo", [](const TempDir& d) {
                    return Encoded(d, "s24", "audio/x-raw,format=S24LE,channels=2,rate=48000", 9, 1001);
                }, true, -1},
        WavCase{"s32_mono", [](const TempDir& d) {
                    return Encoded(d, "s32", "audio/x-raw,format=S32LE,channels=1,rate=96000", 7, 2003);
                }, true, -1},
        WavCase{"f32_stereo", [](const TempDir& d) {
                    return Encoded(d, "f32", "audio/x-raw,format=F32LE,channels=2,rate=44100", 11, 999);
                }, true, -1},
        WavCase{"f64_mono", [](const TempDir& d) {
                    return Encoded(d, "f64", "audio/x-raw,format=F64LE,channels=1,rate=22050", 5, 333);
                }, true, -1},
        WavCase{"six_channels_extensible", [](const TempDir& d) {
                    return Encoded(d, "six", "audio/x-raw,format=S16LE,channels=6,rate=48000", 10, 333);
                }, true, -1},
        WavCase{"odd_sample_count", [](const TempDir& d) {
                    return Encoded(d, "odd", "audio/x-raw,format=S16LE,channels=1,rate=11025", 7, 333);
                }, true, 211},
        // Written here: the odd corners of the format.
        WavCase{"cut_off_last_frame_counts", [](const TempDir& d) {
                    // 44144 whole frames are 1000.99 ms; the engine counts the extra byte too.
                    return Written(d, "partial", Riff(Fmt(kCd) + Chunk("data", Samples(176400 + 177), false)));
                }, true, 1001},
        WavCase{"truncated", [](const TempDir& d) {
                    const std::string full = Riff(Fmt(kCd) + Chunk("data", Samples(176400 * 2)));
                    return Written(d, "cut", full.substr(0, 44 + 88200 + 3));
                }, true, 500},
        WavCase{"streaming_size", [](const TempDir& d) {
                    return Written(d, "stream", Riff(Fmt(kCd) + "data" + Le32(0xFFFFFFFF) + Samples(70560 + 2)));
                }, true, 400},
        WavCase{"zero_size_runs_to_the_end", [](const TempDir& d) {
                    return Written(d, "zero", Riff(Fmt(kCd) + "data" + Le32(0) + Samples(44100)));
                }, true, 250},
        WavCase{"chunks_around_the_data", [](const TempDir& d) {
                    const std::string cue = Chunk("cue ", Le32(1) + Le32(1) + Le32(0) + "data" + Le32(0) +
                                                              Le32(0) + Le32(4410));
                    return Written(d, "around",
                                   Riff(Chunk("JUNK", std::string(27, '\0')) + Fmt(kCd) + Info("abc") +
                                        Chunk("fact", Le32(11025)) + Chunk("data", Samples(44101)) + cue +
                                        Info("after")));
                }, true, 250},
        WavCase{"extensible_float_by_hand", [](const TempDir& d) {
                    const Format f{0xFFFE, 2, 32000, 32, 0, 0, Extensible(3, 32, 3)};
                    return Written(d, "xfloat", Riff(Fmt(f) + Chunk("data", Samples(32000 * 8 / 4))));
                }, true, 250},
        WavCase{"twelve_bits_in_sixteen", [](const TempDir& d) {
                    const Format f{1, 1, 16000, 12, 2, 0, {}};
                    return Written(d, "b12", Riff(Fmt(f) + Chunk("data", Samples(16000))));
                }, true, 500},
        // Refused: the engine decides, with its own length or its own words.
        WavCase{"alaw", [](const TempDir& d) {
                    return Encoded(d, "alaw", "audio/x-raw,channels=1,rate=8000", 10, 800, "alawenc");
                }, true, 1000},
        WavCase{"ima_adpcm", ImaAdpcm, true, -1},
        WavCase{"adpcm_header_over_noise", [](const TempDir& d) {
                    const Format f{0x11, 2, 44100, 4, 2048, 88200, Le16(2) + Le16(2041)};
                    return Written(d, "noise11", Riff(Fmt(f) + Chunk("data", Samples(20000))));
                }, true, -1},
        // What follows the data is ignored, as common readers ignore it.
        WavCase{"pad_byte_after_odd_data", [](const TempDir& d) {
                    return Written(d, "padded", Riff(Fmt(kCd) + Chunk("data", Samples(176400 + 177))));
                }, true, 1001},
        WavCase{"stray_bytes_after_the_last_chunk", [](const TempDir& d) {
                    return Written(d, "stray", Riff(Fmt(kCd) + Chunk("data", Samples(17640))) + "abc");
                }, true, 100},
        WavCase{"broken_cue_after_the_data", [](const TempDir& d) {
                    return Written(d, "badcue", Riff(Fmt(kCd) + Chunk("data", Samples(8820)) +
                                                     Chunk("cue ", Le32(1000) + Le32(0))));
                }, true, 50},
        // Compressed formats from Debian's encoders: length from `fact` or the blocks.
        WavCase{"ms_adpcm", [](const TempDir& d) { return Sox(d, "msadpcm", {"-e", "ms-adpcm"}); }, true, -1},
        WavCase{"ima_adpcm_by_sox", [](const TempDir& d) { return Sox(d, "imasox", {"-e", "ima-adpcm"}); }, true, -1},
        WavCase{"gsm", [](const TempDir& d) {
                    return Sox(d, "gsm", {"-r", "8000", "-c", "1", "-e", "gsm-full-rate"});
                }, true, -1},
        WavCase{"ms_adpcm_cut_mid_block", [](const TempDir& d) {
                    const std::string whole = ReadBytes(Sox(d, "whole", {"-e", "ms-adpcm"}));
                    return Written(d, "cutadpcm", whole.substr(0, whole.size() * 2 / 3 + 333));
                }, true, -1},
        WavCase{"mulaw", [](const TempDir& d) { return Sox(d, "ulaw", {"-r", "8000", "-e", "u-law"}); }, true, -1},
        WavCase{"alaw_extensible", AlawExtensible, true, 750},
        WavCase{"mp3_inside", Mp3Inside, true, -1},
        WavCase{"dts_sync_in_pcm", [](const TempDir& d) {
                    const std::string sync = "\x7F\xFE\x80\x01";
                    return Written(d, "dts", Riff(Fmt(kCd) + Chunk("data", Samples(2000) + sync + Samples(40000))));
                }, false, -1},
        WavCase{"byte_rate_disagrees", [](const TempDir& d) {
                    Format f;
                    f.byteRate = 88200;
                    return Written(d, "lowrate", Riff(Fmt(f) + Chunk("data", Samples(176400))));
                }, false, -1},
        WavCase{"random_bytes", [](const TempDir& d) {
                    MakeRandomBytes(d.file("random.wav"), 50000, 9);
                    return d.file("random.wav");
                }, false, -1},
        WavCase{"no_channels", [](const TempDir& d) {
                    Format f;
                    f.channels = 0;
                    f.align = 4;
                    return Written(d, "nochan", Riff(Fmt(f) + Chunk("data", Samples(4000))));
                }, false, -1},
        WavCase{"no_data_chunk", [](const TempDir& d) {
                    return Written(d, "nodata", Riff(Fmt(kCd) + Info("only tags")));
                }, false, -1},
        WavCase{"header_cut_short", [](const TempDir& d) {
                    return Written(d, "short", Riff(Fmt(kCd) + Chunk("data", Samples(100))).substr(0, 30));
                }, false, -1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Hostile headers: damaged copies of a file with every kind of chunk. None may crash or hang the
// reader, and every one it still accepts must be one the engine opens with the same length.
TEST(WavHeaderTest, DamagedHeadersAreRefusedOrReadAsTheEngineReadsThem) {
    TempDir dir;
    const std::string cue = Chunk("cue ", Le32(1) + std::string(24, '\0'));
    const std::string good = Riff(Chunk("JUNK", "xyz") + Fmt(kCd) + Info("title") +
                                  Chunk("data", Samples(17641), false) + '\0' + cue + Info("end"));
    // Where the size fields are, so that damage hits them often.
    std::vector<size_t> sizes = {4};
    for (size_t at = 12; at + 8 <= good.size();) {
        sizes.push_back(at + 4);
        const uint32_t n = uint8_t(good[at + 4]) | uint8_t(good[at + 5]) << 8 | uint8_t(good[at + 6]) << 16;
        at += 8 + n + (n & 1);
    }
    std::mt19937 random(2024);
    auto pick = [&](uint32_t n) { return uint32_t(random() % n); };
    const uint32_t odd[] = {0, 1, 2, 3, 4, 15, 16, 17, 40, 17641, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        for (int hits = 1 + pick(3); hits > 0; --hits) {
            const size_t at = std::vector<size_t>{pick(80), sizes[pick(uint32_t(sizes.size()))],
                                                  20 + pick(16)}[pick(3)];  // 20..35: the format
            if (pick(5) == 0) {
                bytes.resize(pick(uint32_t(bytes.size())) + 1);
            } else if (at + 4 <= bytes.size()) {
                const uint32_t v = pick(2) ? odd[pick(std::size(odd))] : uint32_t(random());
                const size_t n = pick(2) ? 4 : 1;
                bytes.replace(at, n, Le32(v).substr(0, n));
            }
        }
        const auto layout = ScanWav(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (!layout) continue;
        ++accepted;
        ASSERT_LE(layout->dataOffset + layout->dataBytes, bytes.size());
        const std::string path = dir.file("damaged.wav");
        WriteBytes(path, bytes);
        if (layout->feed != WavFeed::File || layout->samples >= 0) continue;  // not the engine's own reading
        const Opened engine = EngineOpensIt(path);
        EXPECT_TRUE(engine.ok && engine.length == layout->LengthMs())
            << "round " << round << ": header says " << layout->LengthMs() << " ms, engine "
            << ::testing::PrintToString(engine);
    }
    EXPECT_GT(accepted, 20) << "the damage left too little to compare";

    // A flood of empty chunks ends in a refusal, not a long walk.
    std::string flood = Fmt(kCd);
    for (int i = 0; i < 200000; ++i) flood += "abcd" + Le32(0);
    const std::string bytes = Riff(flood);
    EXPECT_FALSE(ScanWav(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    for (size_t n = 0; n < 64; ++n)
        EXPECT_FALSE(ScanWav(reinterpret_cast<const unsigned char*>(good.data()), n)) << n << " bytes";
}

using WavPlayTest = SoundTest;

TEST_F(WavPlayTest, AStreamingSizeFilePlaysToTheLengthItWasOpenedWith) {
    // 0.75 s of a tone under a data size of 0xFFFFFFFF, as a recorder that never finished writes it.
    const std::string tone = dir.file("tone.wav");
    MakeTone(tone, AudioFormat::Wav, 440, 0.75);
    std::string bytes = ReadBytes(tone);
    bytes.replace(40, 4, Le32(0xFFFFFFFF));
    const std::string path = dir.file("stream.wav");
    WriteBytes(path, bytes);
    OpenFile(path);
    const int length = device->Length();
    EXPECT_EQ(length, 750);
    device->Play();
    EXPECT_TRUE(WaitWhilePlaying(*device, 5));
    EXPECT_TRUE(device->StoppedByItself());
    EXPECT_EQ(device->Position(), length);
    EXPECT_EQ(device->Length(), length);
}

}  // namespace
}  // namespace ksr::test

namespace ksr::test {
namespace {

// Files the engine cannot read as they stand, fed to it as a stream or as a plain copy: each
// plays its tone to the end of the length it was opened with.
struct FeedCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;
    double hz;
};

void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }

class WavFeedTest : public SoundTest, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(WavFeedTest, PlaysWhatIsThere) {
    const std::string path = GetParam().make(dir);
    ASSERT_FALSE(HasFatalFailure());
    OpenFile(path);
    const int length = device->Length();
    ASSERT_GT(length, 200);
    const Recording heard = PlayToEndRecorded(10);
    EXPECT_TRUE(device->StoppedByItself());
    EXPECT_EQ(device->Position(), length);
    const double start = SoundStart(heard);
    ASSERT_GE(start, 0) << "nothing was heard";
    EXPECT_NEAR(ToneFrequency(heard, start + 0.05, start + length / 1000.0 - 0.05), GetParam().hz, 15);
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, WavFeedTest,
    ::testing::Values(
        FeedCase{"mp3_inside", Mp3Inside, 440},
        FeedCase{"alaw_extensible", AlawExtensible, 440},
        FeedCase{"broken_cue_after_the_data", [](const TempDir& d) {
                     MakeTone(d.file("t.wav"), AudioFormat::Wav, 660, 0.6);
                     return Written(d, "badcue", ReadBytes(d.file("t.wav")) + Chunk("cue ", Le32(1000) + Le32(0)));
                 }, 660},
        FeedCase{"ms_adpcm", [](const TempDir& d) { return Sox(d, "msadpcm", {"-e", "ms-adpcm"}); }, 440}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace ksr::test
