/*
 * Runs the player's window on a real GStreamer device and tells from a recording which tones were
 * heard, and when. ToneRuns turns sound into timed runs, and StopOnceHeard polls it while
 * recording goes on. EnginePlayerTest puts its own device behind the base fixture's pointers and
 * works the window through form().
 */
#include "engine_fixture.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/file_system.h"
#include "media/engine/engine_start.h"
#include "support/playlist_helpers.h"

namespace ksr::test {

std::vector<ToneRun> ToneRuns(const Recording& r, const std::vector<double>& tones, double minSeconds) {
    constexpr double kStep = 0.05;
    // Label every step: the index of the tone that is strongest in it, or -1 (quiet or other).
    std::vector<int> labels;
    for (double t = 0; t + kStep <= r.seconds(); t += kStep) {
        int label = -1;
        if (Rms(r, t, t + kStep) > 0.003) {
            const double f = ToneFrequency(r, t, t + kStep);
            // A tone matches within 2 percent: 440 Hz takes anything between 431.2 and 448.8.
            // Where two tones overlap, the later in the list wins.
            for (size_t i = 0; i < tones.size(); ++i)
                if (std::abs(f - tones[i]) < tones[i] * 0.02) label = int(i);
        }
        labels.push_back(label);
    }
    std::vector<ToneRun> runs;
    for (size_t i = 0; i < labels.size();) {
        size_t j = i;
        while (j < labels.size() && labels[j] == labels[i]) ++j;
        // Steps 4 to 9 with one label give i = 4 and j = 10, a run from 0.2 to 0.5 s.
        const ToneRun run{labels[i] >= 0 ? tones[size_t(labels[i])] : 0, double(i) * kStep, double(j) * kStep};
        if (labels[i] >= 0 && run.seconds() >= minSeconds) {
            // Joins two long enough pieces of one tone across a short gap. Pieces below minSeconds
            // were never added, so they neither extend a run nor split it.
            if (!runs.empty() && runs.back().hz == run.hz && run.from - runs.back().to < minSeconds)
                runs.back().to = run.to;
            else
                runs.push_back(run);
        }
        i = j;
    }
    return runs;
}

std::string Describe(const std::vector<ToneRun>& runs) {
    std::ostringstream out;
    for (const ToneRun& run : runs) out << run.hz << " Hz at " << run.from << "-" << run.to << " s; ";
    return out.str();
}

// The count must be at least 1, as runs[count - 1] is read. The recording is returned even if the
// tones never came, so the caller has to check it.
Recording StopOnceHeard(Recorder& recorder, const std::vector<double>& tones, size_t count, double lastSeconds,
                        double seconds) {
    QElapsedTimer sinceLook;
    sinceLook.start();
    WaitUntil(
        [&] {
            // A look analyses the whole recording: a few a second are enough.
            if (sinceLook.elapsed() < 100) return false;
            sinceLook.restart();
            const std::vector<ToneRun> runs = ToneRuns(recorder.soFar(), tones);
            return runs.size() >= count && runs[count - 1].seconds() >= lastSeconds;
        },
        seconds);
    return recorder.stop();
}

void EnginePlayerTest::SetUp() {
    PlayerFixture::SetUp();
    // A failure here leaves SetUp with engine still null, which is why TearDown tests it.
    ASSERT_TRUE(SuiteSoundServer::Running()) << SuiteSoundServer::Error();
    engine = std::make_unique<GstMediaDevice>(&engineVolume);
    media = engine.get();
    volume = &engineVolume;
    startEngine = StartEngineInBackground;
}

void EnginePlayerTest::TearDown() {
    // Silence before the windows go, so no sound of this test reaches the next one.
    if (engine) engine->Close();
    // The engine is destroyed only after this, since media still points at it.
    PlayerFixture::TearDown();
    engine.reset();
}

void EnginePlayerTest::AddEntries(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
        const QByteArray path(p.data(), qsizetype(p.size()));
        form().AppendEntry(path, ExtractName(path));
    }
}

void EnginePlayerTest::DoubleClickEntry(int i) { DoubleClickList(form().ListBox1, RowY(form().ListBox1, i)); }

int EnginePlayerTest::Selected() { return form().ListBox1->ItemIndex(); }

std::string EnginePlayerTest::Reports() const { return reports.join(QStringLiteral(" | ")).toStdString(); }

QImage EnginePlayerTest::Panel12Picture() { return form().Panel12->grab().toImage(); }

}  // namespace ksr::test
