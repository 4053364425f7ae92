#pragma once
// The main window on the real media device and output volume, with live timers, heard through a
// private sound server that the suite starts for itself.
#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/engine/gst_media_device.h"
#include "media/engine/pipeline_wave_out.h"
#include "support/media_maker.h"
#include "support/player_fixture.h"
#include "support/pulse_audio.h"
#include "support/wait_until.h"

namespace ksr::test {

// A stretch of a recording in which one of the expected tones is the strongest sound.
struct ToneRun {
    double hz = 0;
    double from = 0, to = 0;
    double seconds() const { return to - from; }
};
// The tones heard, in order: stretches shorter than minSeconds (edges, clicks) are left out and
// neighbouring stretches of the same tone with only a short gap between them are joined.
std::vector<ToneRun> ToneRuns(const Recording& r, const std::vector<double>& tones, double minSeconds = 0.15);
std::string Describe(const std::vector<ToneRun>& runs);
// Stops the recording once it holds `count` runs of the tones, the last of them at least
// lastSeconds long, or after `seconds`. On a loaded machine the sound server may deliver what
// the engine reports as played a good while later: what was heard is the recording's to say.
Recording StopOnceHeard(Recorder& recorder, const std::vector<double>& tones, size_t count, double lastSeconds,
                        double seconds = 10);

class EnginePlayerTest : public PlayerFixture {
protected:
    static void SetUpTestSuite() { SuiteSoundServer::Start(); }
    static void TearDownTestSuite() { SuiteSoundServer::Stop(); }
    static PrivatePulse& pulse() { return SuiteSoundServer::Get(); }
    void SetUp() override;
    void TearDown() override;

    // Playlist entries with full paths, as a playlist file gives them.
    void AddEntries(const std::vector<std::string>& paths);
    // A real double-click on row i of the playlist.
    void DoubleClickEntry(int i);
    int Selected();
    std::string Reports() const;
    QImage Panel12Picture();

    TempDir dir;
    PipelineWaveOut engineVolume;
    std::unique_ptr<GstMediaDevice> engine;
};

}  // namespace ksr::test
