// Every format the tests can make, whole and cut short: the length Open gives beside the length a
// full decode gives (the floor of error is 0; the goal max(50 ms, 1 %)), and the time of each Open
// beside the engine alone prerolling the same file.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchmark_main.h"
#include "media/engine/gst_media_device.h"
#include "platform/errors.h"
#include "support/media_maker.h"

namespace {

using namespace ksr::test;

// Keeps the leading part of a file by byte count alone, so the cut can fall in the middle of a
// frame and any length written in the header still speaks of the whole. The size is rounded down:
// 1001 bytes at 60 percent leave 600.
void CutTo(const std::string& from, const std::string& to, int percent) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size() * size_t(percent) / 100));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TempDir dir;
    std::vector<std::string> files;
    // Eleven formats at two lengths, plus a cut copy of each longer one, make 33 files; the four
    // videos below bring the list to 37.
    const AudioFormat formats[] = {AudioFormat::Wav,  AudioFormat::Mp3Cbr, AudioFormat::Mp3Vbr, AudioFormat::Mp3Xing,
                                   AudioFormat::Wma,  AudioFormat::Flac,   AudioFormat::Vorbis, AudioFormat::Opus,
                                   AudioFormat::M4a,  AudioFormat::Aac,    AudioFormat::Aiff};
    int n = 0;
    for (AudioFormat format : formats) {
        for (double seconds : {0.3, 7.0}) {
            // The running number keeps names apart where formats share an extension, as the mp3
            // kinds would at the same length.
            const std::string path = dir.file("f" + std::to_string(n++) + "-" + std::to_string(int(seconds * 1000)) +
                                              "ms" + Extension(format));
            // The three parts add up to the asked length: 7 s becomes 4.2 s at 440 Hz, 0.7 s at 0
            // Hz and 2.1 s at 880 Hz.
            MakeAudio(path, format, {{440, seconds * 0.6}, {0, seconds * 0.1}, {880, seconds * 0.3}});
            files.push_back(path);
            // Only the 7 s files get a cut copy. The new name goes in before the extension, so
            // f1-7000ms becomes f1-7000ms-cut60 and the format can still be told from the name.
            if (seconds > 1) {
                const std::string cut = path.substr(0, path.rfind('.')) + "-cut60" + Extension(format);
                CutTo(path, cut, 60);
                files.push_back(cut);
            }
        }
    }
    // Each entry pairs a file name with its video encoder and muxer. The muxer must be called m,
    // because the audio branch of the command below joins it through "m.".
    const char* videos[][2] = {{"clip.mp4", "x264enc ! mp4mux name=m"}, {"clip.mkv", "x264enc ! matroskamux name=m"},
                               {"clip.webm", "vp8enc ! webmmux name=m"}, {"clip.avi", "jpegenc ! avimux name=m"}};
    for (const auto& v : videos) {
        const std::string path = dir.file(v[0]);
        // WebM takes Vorbis or Opus sound but not AAC, so that one container gets another audio
        // encoder.
        const std::string audio = std::string(v[0]).find("webm") != std::string::npos ? "vorbisenc" : "avenc_aac";
        // 75 frames at 25 a second are 3 s of picture; 130 audio buffers, at the source's default
        // 1024 samples and 44.1 kHz, are about 3.02 s, so both streams end nearly together.
        RunCommand({"sh", "-c",
                    "gst-launch-1.0 -q videotestsrc num-buffers=75 ! video/x-raw,width=160,height=120,framerate=25/1 ! "
                    "videoconvert ! " + std::string(v[1]) + " ! filesink location=" + path +
                        " audiotestsrc num-buffers=130 ! audioconvert ! " + audio + " ! m."});
        files.push_back(path);
    }

    ksr::GstMediaDevice device;
    device.SetFileName(QByteArray(files[0].c_str()));
    device.Open();  // warms the plugin registry outside the measurement
    device.Close();
    ksr::bench::StartWatchdog();
    int within = 0, counted = 0;
    double worstOpen = 0;
    std::printf("%-24s %10s %10s %8s %10s %18s\n", "file", "decoded", "Open", "error", "Open (ms)", "engine alone (ms)");
    for (const std::string& path : files) {
        const std::string name = path.substr(path.rfind('/') + 1);
        int decoded = 0;
        try {
            // The full decode comes first and gives the length the others are judged by. It has
            // also just read the file, so neither timing below is likely to wait for a cold disk.
            decoded = DecodedMs(path);
        } catch (const std::exception&) {
            // An mp4 cut short loses its index at the end: nothing decodes it, nothing to time.
            std::printf("%-24s no decoder takes it\n", name.c_str());
            // Leaving before counted grows keeps such a file out of both sides of the final score.
            continue;
        }
        device.SetFileName(QByteArray(path.c_str()));
        QElapsedTimer t;
        t.start();
        // Stays at -1 when Open throws. Such a file still counts as tried but can never be within
        // the goal, and the time it took to be refused still competes for the slowest Open.
        int length = -1;
        try {
            device.Open();
            length = device.Length();
        } catch (const ksr::KsrError& e) {
            std::printf("%-24s refused: %s\n", name.c_str(), e.message().toUtf8().constData());
        }
        // Read before Close, so the device's teardown is not charged to Open.
        const double openMs = double(t.nsecsElapsed()) / 1e6;
        device.Close();
        t.restart();
        EngineOpens(path);
        const double engineMs = double(t.nsecsElapsed()) / 1e6;
        worstOpen = std::max(worstOpen, openMs);
        ++counted;
        // The 1 % share takes over from the fixed 50 ms only above 5 s: a decoded length of 7000
        // ms allows 70 ms of error, while 4200 ms would give 42 and so gets 50.
        const bool ok = length >= 0 && std::abs(length - decoded) <= std::max(50, decoded / 100);
        within += ok;
        std::printf("%-24s %8d ms %7d ms %5d ms %10.1f %18.1f %s\n", name.c_str(), decoded, length, length - decoded,
                    openMs, engineMs, ok ? "" : " <- outside max(50 ms, 1 %)");
    }
    // With at most 37 files counted, a single miss already falls short of the goal: 36 of 37 is
    // 97.3 %.
    std::printf("%d of %d files within max(50 ms, 1 %%) of their decoded length (goal: 98 %%); slowest Open %.1f ms "
                "(goal: under 3000)\n",
                within, counted, worstOpen);
    // The goals are printed for the reader and do not change the exit status.
    return 0;
}
