// Opening a folder of mixed files, as a user's messy music folder holds them: the time of each
// Open, worst first, beside the engine alone prerolling the same file (the floor).
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "benchmark_main.h"
#include "platform/errors.h"
#include "media/engine/gst_media_device.h"
#include "support/media_maker.h"
#include "support/midi_bytes.h"

namespace {

using namespace ksr::test;

// Binary mode and an explicit size let zero bytes through unchanged, which the MIDI files need.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An exception from the function would pass straight through and lose the time, so callers that
// expect one catch it inside the function they hand over.
double MsOf(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// One line of the final table. A negative engineMs means the engine alone was not run on that
// file.
struct Row {
    std::string name;
    double deviceMs = 0, engineMs = 0;
    std::string outcome;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TempDir dir;
    std::vector<std::string> files;
    // Notes the file for the timed loop and returns its full path by value, so later growth of the
    // list cannot disturb it. The order of the calls matters: the lines below read files[0],
    // files[1] and files[4] back as tone.wav, cbr.mp3 and tone.wma.
    auto add = [&](const std::string& name) {
        files.push_back(dir.file(name));
        return files.back();
    };
    MakeTone(add("tone.wav"), AudioFormat::Wav, 440, 30);
    MakeTone(add("cbr.mp3"), AudioFormat::Mp3Cbr, 440, 30);
    MakeTone(add("vbr.mp3"), AudioFormat::Mp3Vbr, 440, 30);
    MakeTone(add("xing.mp3"), AudioFormat::Mp3Xing, 440, 30);
    MakeTone(add("tone.wma"), AudioFormat::Wma, 440, 30);
    MakeVideo(add("clip.wmv"), 0x3366CC, 5, 320, 240, 440);
    RunCommand({"lame", "--quiet", files[0], add("lame.mp3")});
    RunCommand({"sox", files[0], "-e", "ms-adpcm", add("adpcm.wav")});
    RunCommand({"sox", files[0], "-r", "8000", "-c", "1", "-e", "gsm-full-rate", add("gsm.wav")});
    // The first third of a good file, with whatever its header says about the whole left as it
    // was.
    Write(add("cut.wma"), Read(files[4]).substr(0, Read(files[4]).size() / 3));
    Write(add("junk_after.wav"), Read(files[0]) + "abc");
    // mp3 data under a wav name, so the extension contradicts the content.
    Write(add("mp3_named.wav"), Read(files[1]));
    {
        // Nearly two hours of frames: the longest walk a real file asks for.
        const std::string half = Read(files[1]);
        std::ofstream out(add("long.mp3"), std::ios::binary);
        // 220 copies of the 30 s file make 6600 s, or 110 minutes.
        for (int i = 0; i < 220; ++i) out.write(half.data(), std::streamsize(half.size()));
    }
    std::string notes;
    // Each note lasts 120 of the 480 ticks in a quarter. At the 400000 microseconds a quarter set
    // for song.mid that is 100 ms, so 200 notes play for 20 s.
    for (int i = 0; i < 200; ++i) notes += MidiNote(0, 60 + i % 24) + MidiNoteOff(120, 60 + i % 24);
    Write(add("song.mid"), MidiFile(0, 480, {MidiTrack(MidiTempo(0, 400000) + notes + MidiEndOfTrack())}));
    // The status byte F8 is a real-time message, which has no place in a MIDI file. With no tempo
    // event the default of 500000 microseconds applies, so these notes last 125 ms each.
    Write(add("stall.mid"), MidiFile(0, 480, {MidiTrack(MidiNote(0, 60) + MidiEvent(0, "\xF8") + notes +
                                                        MidiEndOfTrack())}));
    MakeRandomBytes(add("random.mp3"), 2 << 20, 5);
    // Extends an empty file to its size without writing data, so on most file systems it takes
    // almost no disk space yet reads as 1 GiB of zeros.
    RunCommand({"truncate", "-s", "1G", add("zeros.mp3")});

    std::vector<Row> rows;
    ksr::GstMediaDevice device;
    // Warm the engine (plugin registry) outside the measurement.
    device.SetFileName(QByteArray(files[0].c_str()));
    device.Open();
    device.Close();
    const ksr::bench::TimeLimit limit;
    ksr::bench::StartWatchdog();
    for (const std::string& path : files) {
        // Checked between files; the rows gathered so far are still sorted and printed.
        if (limit.Expired()) {
            std::printf("time limit of %d s passed: the other files are left out\n", ksr::bench::LimitSeconds());
            break;
        }
        Row row;
        row.name = path.substr(path.rfind('/') + 1);
        device.SetFileName(QByteArray(path.c_str()));
        // The catch sits inside the timed function, so a refused file keeps its row and the time
        // the refusal took.
        row.deviceMs = MsOf([&] {
            try {
                device.Open();
                row.outcome = std::to_string(device.Length()) + " ms";
            } catch (const ksr::KsrError& e) {
                row.outcome = "refused: " + e.message().toStdString();
            }
        });
        device.Close();
        // The engine alone would spin for ever on the stalling file: not asked.
        if (row.name == "stall.mid")
            row.engineMs = -1;
        else
            row.engineMs = MsOf([&] { EngineOpens(path); });
        rows.push_back(row);
    }
    // Slowest Open first; the engine's own time plays no part in the order.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.deviceMs > b.deviceMs; });
    std::printf("%-16s %12s %18s  %s\n", "file", "Open (ms)", "engine alone (ms)", "outcome");
    for (const Row& r : rows) {
        if (r.engineMs < 0)
            std::printf("%-16s %12.2f %18s  %s\n", r.name.c_str(), r.deviceMs, "spins for ever", r.outcome.c_str());
        else
            std::printf("%-16s %12.2f %18.2f  %s\n", r.name.c_str(), r.deviceMs, r.engineMs, r.outcome.c_str());
    }
    return 0;
}
