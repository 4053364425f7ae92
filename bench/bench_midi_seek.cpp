// A seek to near the end of a long song, heard: from Play after SetPosition to the first sound
// the private sink's recorder hears, for a MIDI song beside an mp3 of the same length, in the same
// run, alternating. Floor: the mp3's; goal: the MIDI seek within 100 ms of it. Songs of 10, 45 and
// 90 minutes, seeks to the middle and to 20 s before the end. Prints; never passes or fails.
// KSR_BENCH_ROUNDS (3) rounds per case.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "benchmark_main.h"
#include "media/engine/gst_media_device.h"
#include "platform/errors.h"
#include "support/media_maker.h"
#include "support/pulse_audio.h"
#include "support/wait_until.h"

namespace {

using namespace ksr::test;

// Milliseconds from Play to the first sound heard; -1 when none came within the bound.
double SeekToSound(ksr::GstMediaDevice& device, PrivatePulse& pulse, const std::string& path, int targetMs,
                   int* shownAfter, std::string* note) {
    device.SetFileName(QByteArray(path.c_str()));
    try {
        device.Open();
    } catch (const ksr::KsrError& e) {
        *note = "refused: " + e.message().toStdString();
        return -1;
    }
    Recorder recorder(pulse);
    if (!recorder.start()) return -1;
    device.SetPosition(targetMs);
    const double mark = recorder.soFar().seconds();
    device.Play();
    double heard = -1;
    WaitUntil(
        [&] {
            const Recording r = recorder.soFar();
            if (r.seconds() < mark + 0.05) return false;
            Recording after;
            after.rate = r.rate;
            const size_t at = size_t(mark * r.rate);
            after.left.assign(r.left.begin() + long(at), r.left.end());
            after.right.assign(r.right.begin() + long(at), r.right.end());
            const double start = SoundStart(after);
            if (start < 0) return false;
            heard = start * 1000;
            return true;
        },
        60);
    *shownAfter = device.Position();
    device.Stop();
    recorder.stop();
    device.Close();
    return heard;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PrivatePulse pulse;
    std::string error;
    if (!pulse.start(&error)) {
        std::fprintf(stderr, "bench_midi_seek: no private sound server: %s\n", error.c_str());
        return 1;
    }
    pulse.exportServer();
    const int rounds = std::max(1, qEnvironmentVariableIntValue("KSR_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("KSR_BENCH_ROUNDS")
                                       : 3);
    TempDir dir;
    ksr::GstMediaDevice device;
    ksr::bench::StartWatchdog();
    const std::string minute = dir.file("minute.mp3");
    MakeTone(minute, AudioFormat::Mp3Cbr, 440, 60.0, 0.3);
    std::printf("%-8s %-7s %12s %12s %10s %s\n", "length", "target", "mp3 (ms)", "MIDI (ms)", "MIDI-mp3", "note");
    for (const int minutes : {10, 45, 90}) {
        const int lengthMs = minutes * 60000;
        // A staircase of 2-s notes, and a steady tone: both sound wherever the seek lands on a step.
        std::vector<int> notes;
        for (int i = 0; i < lengthMs / 2000; ++i) notes.push_back(48 + i % 36);
        const std::string midi = dir.file("song" + std::to_string(minutes) + ".mid");
        MakeMidi(midi, notes, 2000, 79);
        // Constant-rate frames of a minute of tone, once a minute: an hour of wav is not written.
        const std::string mp3 = dir.file("song" + std::to_string(minutes) + ".mp3");
        {
            std::ifstream in(minute, std::ios::binary);
            const std::string frames((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::ofstream out(mp3, std::ios::binary | std::ios::trunc);
            for (int i = 0; i < minutes; ++i) out.write(frames.data(), std::streamsize(frames.size()));
        }
        // Away from where the minutes join, and on a step of the staircase.
        for (const int targetMs : {lengthMs / 2 + 8000, lengthMs - 20000}) {
            ksr::bench::TimeLimit limit(600);
            std::vector<double> mp3Ms, midiMs;
            std::string note;
            int shownMp3 = 0, shownMidi = 0;
            for (int round = 0; round < rounds; ++round) {
                const double a = SeekToSound(device, pulse, mp3, targetMs, &shownMp3, &note);
                const double b = SeekToSound(device, pulse, midi, targetMs, &shownMidi, &note);
                if (a >= 0) mp3Ms.push_back(a);
                if (b >= 0) midiMs.push_back(b);
                if (limit.Expired()) break;
            }
            const double a = Median(mp3Ms), b = Median(midiMs);
            char target[32];
            std::snprintf(target, sizeof target, "%d:%02d", targetMs / 60000, targetMs / 1000 % 60);
            std::printf("%5d min %-7s %12.0f %12.0f %10.0f %s(shown after: mp3 %d ms, MIDI %d ms)\n", minutes, target, a,
                        b, (a >= 0 && b >= 0) ? b - a : 0.0, b < 0 ? ("no MIDI sound; " + note + " ").c_str() : "",
                        shownMp3, shownMidi);
            std::fflush(stdout);
        }
    }
    std::printf("goal: every MIDI seek heard within 100 ms of the mp3 seek of the same length\n");

    // The largest song read: just under the bound of 16 MB, notes under running status a tick
    // apart, the densest a file can be. Open reads and cleans it whole; a seek cuts its copy.
    {
        std::string track = std::string("\x00\x90\x3C\x40", 4);
        while (track.size() < (15u << 20)) track += std::string{'\x01', char(0x3C + track.size() % 12), '\x40'};
        track += std::string("\x00\xFF\x2F\x00", 4);
        std::string file = std::string("MThd\0\0\0\x06\0\0\0\x01\x03\xE8MTrk", 18);
        for (int shift = 24; shift >= 0; shift -= 8) file += char(track.size() >> shift & 0xFF);
        const std::string path = dir.file("dense.mid");
        std::ofstream(path, std::ios::binary).write((file + track).data(), std::streamsize(file.size() + track.size()));
        int shown = 0;
        std::string note;
        QElapsedTimer t;
        t.start();
        device.SetFileName(QByteArray(path.c_str()));
        device.Open();
        const double openMs = double(t.nsecsElapsed()) / 1e6;
        const int length = device.Length();
        device.Close();
        const double seekMs = SeekToSound(device, pulse, path, length - 20000, &shown, &note);
        std::printf("15 MB of MIDI (%d min): Open %.0f ms, seek to 20 s before the end heard after %.0f ms\n",
                    length / 60000, openMs, seekMs);
    }
    return 0;
}
