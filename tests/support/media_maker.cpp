/*
 * Produces test media and measures it again. WAV, MIDI and random bytes are put together in memory
 * and written straight to disk, while the other formats are encoded by gst-launch-1.0 in a child
 * process, and a run that does not exit with 0 becomes an exception. Decoding takes the same route
 * backwards: a child writes a temporary WAV next to the input, which is parsed here, and the
 * sample and millisecond counts are derived from that result. The check of the engine alone works
 * differently, as it builds a playbin inside the test process.
 */
#include "support/media_maker.h"

#include "media/engine/engine_errors.h"

#include <gst/gst.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace ksr::test {

namespace {

// Low byte first, as RIFF stores its numbers. Signed samples pass through as uint16_t, which keeps
// their two's complement bits: -2 is written as FE FF.
void Put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
// High byte first, for the chunk lengths of a MIDI file.
void PutBe32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Builds the whole file in memory, so that the data size is known when the header is written. Each
// segment restarts its sine at phase 0, and each frame repeats one sample on all channels.
void WriteWav(const std::string& path, const std::vector<ToneSegment>& segments, int rate = kMediaRate,
              int channels = 2) {
    std::string pcm;
    // The fixed seed gives the same noise in every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (const auto& seg : segments) {
        const int64_t count = std::llround(seg.seconds * rate);
        for (int64_t i = 0; i < count; ++i) {
            double v = 0;
            if (seg.noise)
                v = seg.amplitude * uniform(random);
            else if (seg.hz > 0)
                v = seg.amplitude * std::sin(2 * M_PI * seg.hz * double(i) / rate);
            // Clamped before scaling, so that an amplitude above 1 clips instead of wrapping round
            // in 16 bits. An amplitude of 0.5 peaks at 16384.
            const auto sample = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
            for (int c = 0; c < channels; ++c) Put16(pcm, uint16_t(sample));
        }
    }
    std::string wav = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36. One second of stereo at 44100 Hz has 176400 bytes of samples, so
    // 176436 is written.
    Put32(wav, uint32_t(36 + pcm.size()));
    wav += "WAVEfmt ";
    Put32(wav, 16);
    Put16(wav, 1);  // PCM
    Put16(wav, uint16_t(channels));
    Put32(wav, uint32_t(rate));
    // Bytes per second, then bytes per frame: 176400 and 4 for 16-bit stereo at 44100 Hz.
    Put32(wav, uint32_t(rate * channels * 2));
    Put16(wav, uint16_t(channels * 2));
    Put16(wav, 16);
    wav += "data";
    Put32(wav, uint32_t(pcm.size()));
    wav += pcm;
    WriteFile(path, wav);
}

void GstLaunch(const std::vector<std::string>& pipeline) {
    std::vector<std::string> argv = {"gst-launch-1.0", "-q"};
    argv.insert(argv.end(), pipeline.begin(), pipeline.end());
    std::string output;
    if (RunCommand(argv, &output) != 0) {
        std::string text;
        for (const auto& a : argv) text += a + " ";
        throw std::runtime_error("failed: " + text + "\n" + output);
    }
}

// The quotes are meant for the pipeline parser of gst-launch, which would otherwise split a path
// at its spaces; no shell takes part.
std::string Location(const std::string& path) { return "location=\"" + path + "\""; }

}  // namespace

// The first executable match in PATH order wins. When there is none the bare name comes back, and
// the failure shows later, when RunCommand tries to execute it.
std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return name;
}


// Collects stdout and stderr in one temporary file rather than a pipe, so the parent can simply
// wait: a talkative program cannot block on a full pipe. The result is -1 when the file or the
// process cannot be made or a signal ended the program, and 127 when it could not be executed.
int RunCommand(const std::vector<std::string>& argv, std::string* output) {
    char outName[] = "/tmp/ksr-run-XXXXXX";
    const int outFd = mkstemp(outName);
    if (outFd < 0) return -1;
    // The lookup and the argument array are finished before the fork. The child then needs no
    // heap, whose lock another thread of the test may hold at that moment. The pointers refer to
    // the strings in argv, which must stay unchanged until execv.
    const std::string program = FindProgram(argv.at(0));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, 1);
        dup2(outFd, 2);
        execv(program.c_str(), args.data());
        // Unlike exit, _exit neither runs the parent's exit handlers nor flushes its stdio buffers
        // a second time.
        _exit(127);
    }
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    close(outFd);
    if (output) {
        std::ifstream in(outName, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        *output = s.str();
    }
    unlink(outName);
    if (pid < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* Extension(AudioFormat format) {
    switch (format) {
    case AudioFormat::Wav: return ".wav";
    case AudioFormat::Mp3Cbr:
    case AudioFormat::Mp3Vbr:
    case AudioFormat::Mp3Xing: return ".mp3";
    case AudioFormat::Wma: return ".wma";
    case AudioFormat::Flac: return ".flac";
    case AudioFormat::Vorbis: return ".ogg";
    case AudioFormat::Opus: return ".opus";
    case AudioFormat::M4a: return ".m4a";
    case AudioFormat::Aac: return ".aac";
    case AudioFormat::Aiff: return ".aiff";
    }
    // Reached only by a value outside the enum; with no default label, a compiler can warn about a
    // format that was left out.
    return "";
}

// Each format but WAV is encoded from a temporary WAV beside the target, so the target's folder
// must be writable.
void MakeAudio(const std::string& path, AudioFormat format, const std::vector<ToneSegment>& segments, int rate,
               int channels) {
    if (format == AudioFormat::Wav) {
        WriteWav(path, segments, rate, channels);
        return;
    }
    const std::string wav = path + ".source.wav";
    WriteWav(wav, segments, rate, channels);
    std::vector<std::string> p = {"filesrc", Location(wav), "!", "wavparse", "!", "audioconvert", "!"};
    switch (format) {
    case AudioFormat::Mp3Cbr:
        p.insert(p.end(), {"lamemp3enc", "target=bitrate", "bitrate=128", "cbr=true"});
        break;
    case AudioFormat::Mp3Vbr:
        p.insert(p.end(), {"lamemp3enc", "target=quality", "quality=2"});
        break;
    case AudioFormat::Mp3Xing:
        p.insert(p.end(), {"lamemp3enc", "target=quality", "quality=2", "!", "xingmux"});
        break;
    case AudioFormat::Wma:
        p.insert(p.end(), {"avenc_wmav2", "!", "asfmux"});
        break;
    case AudioFormat::Flac:
        p.insert(p.end(), {"flacenc"});
        break;
    case AudioFormat::Vorbis:
        p.insert(p.end(), {"vorbisenc", "!", "oggmux"});
        break;
    case AudioFormat::Opus:
        // Opus works at a few fixed rates only, and 44100 Hz is not among them, hence the
        // resampler.
        p.insert(p.end(), {"audioresample", "!", "opusenc", "!", "oggmux"});
        break;
    case AudioFormat::M4a:
        p.insert(p.end(), {"avenc_aac", "!", "mp4mux"});
        break;
    case AudioFormat::Aac:
        // The caps after aacparse force ADTS headers onto the frames; without a container, nothing
        // else would tell a reader where a frame starts.
        p.insert(p.end(), {"avenc_aac", "!", "aacparse", "!", "audio/mpeg,stream-format=adts"});
        break;
    case AudioFormat::Aiff:
        p.insert(p.end(), {"aiffmux"});
        break;
    case AudioFormat::Wav: break;
    }
    p.insert(p.end(), {"!", "filesink", Location(path)});
    try {
        GstLaunch(p);
    } catch (...) {
        // The source goes on failure too, and the exception travels on with the tool's output.
        unlink(wav.c_str());
        throw;
    }
    unlink(wav.c_str());
}

void MakeTone(const std::string& path, AudioFormat format, double hz, double seconds, double amplitude) {
    MakeAudio(path, format, {ToneSegment{hz, seconds, amplitude, false}});
}

void MakeVideo(const std::string& path, uint32_t rgb, double seconds, int width, int height,
               double toneHz) {
    const int fps = 25;
    // At least one frame, however short the time: 0.01 s would round to 0. Both sources have a
    // fixed number of buffers, which is what ends the pipeline and lets gst-launch return.
    const int frames = std::max(1, int(std::lround(seconds * fps)));
    char colour[16];
    // The colour property is ARGB, so ff makes it opaque: 0x00FF00 becomes 0xff00ff00. The mask
    // keeps the text at six digits and within the buffer.
    std::snprintf(colour, sizeof colour, "0xff%06x", rgb & 0xFFFFFFu);
    // The encoder shifts its timestamps far ahead; a single segment keeps them at the start.
    std::vector<std::string> p = {
        "videotestsrc", "pattern=solid-color", std::string("foreground-color=") + colour,
        "num-buffers=" + std::to_string(frames), "!",
        "video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height) +
            ",framerate=" + std::to_string(fps) + "/1",
        "!", "videoconvert", "!", "avenc_wmv2", "!", "identity", "single-segment=true", "!",
        "asfmux", "name=mux", "!", "filesink", Location(path)};
    if (toneHz > 0) {
        // A buffer of 441 samples at 44100 Hz lasts 10 ms, so 2 seconds take 200 buffers, beside
        // 50 frames of picture. The closing "mux." joins this second branch to the muxer named
        // above.
        const int buffers = int(std::lround(seconds * 100));
        p.insert(p.end(), {"audiotestsrc", "freq=" + std::to_string(toneHz), "volume=0.5",
                           "samplesperbuffer=441", "num-buffers=" + std::to_string(buffers), "!",
                           "audio/x-raw,rate=44100,channels=2", "!", "audioconvert", "!",
                           "avenc_wmav2", "!", "mux."});
    }
    GstLaunch(p);
}

void MakeMidi(const std::string& path, const std::vector<int>& notes, int noteMs, int program) {
    const int division = 480;                      // ticks per quarter note
    // At 500 ms per quarter note, a note of 250 ms gets 240 ticks. The division drops fractions.
    const int ticks = noteMs * division / 500;     // at 120 beats per minute
    // Collects groups of 7 bits from the low end and emits them in reverse, with the high bit set
    // on all but the last. 480 is 3 * 128 + 96 and gives 83 60. Five bytes hold any 32-bit value.
    auto delta = [](std::string& s, uint32_t v) {  // variable-length quantity
        char bytes[5];
        int n = 0;
        bytes[n++] = char(v & 0x7F);
        while (v >>= 7) bytes[n++] = char((v & 0x7F) | 0x80);
        while (n) s.push_back(bytes[--n]);
    };
    std::string track;
    delta(track, 0);
    track += std::string("\xFF\x51\x03\x07\xA1\x20", 6);  // 500000 us per quarter note
    delta(track, 0);
    track += char(0xC0);
    track += char(program & 0x7F);
    for (int note : notes) {
        // No gap: a note starts on the tick where the one before it was released.
        delta(track, 0);
        track += char(0x90);
        track += char(note & 0x7F);
        track += char(100);
        delta(track, uint32_t(ticks));
        track += char(0x80);
        track += char(note & 0x7F);
        track += char(0);
    }
    delta(track, 0);
    // The explicit length keeps the final zero byte, at which a plain C string would end. The same
    // holds for the header below.
    track += std::string("\xFF\x2F\x00", 3);

    std::string file = "MThd";
    PutBe32(file, 6);
    file += std::string("\x00\x00\x00\x01", 4);  // format 0, one track
    file += char(division >> 8);
    file += char(division & 0xFF);
    file += "MTrk";
    // The length can be written only now that all events are in the track.
    PutBe32(file, uint32_t(track.size()));
    file += track;
    WriteFile(path, file);
}

void MakeRandomBytes(const std::string& path, size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = char(random() & 0xFF);
    WriteFile(path, bytes);
}

// The caps fix the sample format and two channels but not the rate, so a mono file comes out with
// both sides filled. Throws when the pipeline fails or its WAV has no data chunk; an empty data
// chunk gives an empty recording.
Recording Decode(const std::string& path, bool streamed) {
    const std::string wav = path + ".decoded.wav";
    GstLaunch({streamed ? "pushfilesrc" : "filesrc", Location(path), "!", "decodebin", "!", "audioconvert", "!",
               "audio/x-raw,format=S16LE,channels=2", "!", "wavenc", "!", "filesink", Location(wav)});
    std::ifstream in(wav, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(wav.c_str());
    // Walk the chunks: fmt gives the rate, data the samples.
    Recording r;
    bool found = false;
    // The first 12 bytes are "RIFF", the size and "WAVE"; the chunks follow.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "fmt ") == 0 && at + 16 <= bytes.size())
            std::memcpy(&r.rate, bytes.data() + at + 12, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            // Limited to the bytes really present, so that a size field larger than the file
            // cannot lead the copy past the end. A frame is 4 bytes: 176400 bytes give 44100
            // frames.
            const size_t frames = std::min<size_t>(size, bytes.size() - at - 8) / 4;
            r.left.resize(frames);
            r.right.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                std::memcpy(&r.left[i], bytes.data() + at + 8 + 4 * i, 2);
                std::memcpy(&r.right[i], bytes.data() + at + 8 + 4 * i + 2, 2);
            }
            found = true;
            break;
        }
        // A chunk of odd size is followed by a pad byte: size 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
    if (!found) throw std::runtime_error("no decoded audio in " + path);
    return r;
}

int64_t DecodedSamples(const std::string& path, int* rate, bool streamed) {
    const Recording r = Decode(path, streamed);
    if (rate) *rate = r.rate;
    return int64_t(r.left.size());
}

int DecodedMs(const std::string& path, bool streamed) {
    int rate = 0;
    const int64_t samples = DecodedSamples(path, &rate, streamed);
    // Half the rate is added to round to the nearest millisecond: 44130 samples at 44100 Hz give
    // 1001, not 1000.
    return rate > 0 ? int((samples * 1000 + rate / 2) / rate) : 0;
}

// Fake sinks make this independent of a sound server and a display. A file that opens but cannot
// tell its duration is ok with length 0.
EngineOpened EngineOpens(const std::string& path) {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    EngineOpened result;
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    g_object_set(playbin, "uri", uri, "audio-sink", gst_element_factory_make("fakesink", nullptr),
                 "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    g_free(uri);
    gst_element_set_state(playbin, GST_STATE_PAUSED);
    // Going to PAUSED happens in other threads, so this waits up to 10 seconds for it. Running out
    // of time counts as a failure, possibly with no error text.
    const auto state = gst_element_get_state(playbin, nullptr, nullptr, 10 * GST_SECOND);
    if (state == GST_STATE_CHANGE_SUCCESS || state == GST_STATE_CHANGE_NO_PREROLL) {
        gint64 duration = 0;
        if (!gst_element_query_duration(playbin, GST_FORMAT_TIME, &duration) || duration < 0) duration = 0;
        result.ok = true;
        result.lengthMs = int(duration / GST_MSECOND);
    } else {
        GstBus* bus = gst_element_get_bus(playbin);
        // Waits a full second for the first error, then only 200 ms for each further one, as the
        // loop ends at the first wait that brings none.
        GstClockTime wait = GST_SECOND;
        while (GstMessage* m = gst_bus_timed_pop_filtered(bus, wait, GST_MESSAGE_ERROR)) {
            GError* error = nullptr;
            gst_message_parse_error(m, &error, nullptr);
            // In the words the player shows: the engine's stock texts in the interface's language.
            if (error) result.errors.emplace_back(EngineErrorText(error).toStdString());
            g_clear_error(&error);
            gst_message_unref(m);
            wait = 200 * GST_MSECOND;
        }
        if (!result.errors.empty()) result.error = result.errors.front();
        gst_object_unref(bus);
    }
    // An element has to be back in the NULL state before its last reference is dropped.
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return result;
}

TempDir::TempDir() {
    // A writable array, because mkdtemp puts the real name in place of the X's.
    char name[] = "/tmp/ksr-test-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
    path_ = name;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace ksr::test
