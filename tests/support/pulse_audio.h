#pragma once
// A private PulseAudio daemon with one null sink, started by the test itself, a recorder of what
// is played into it (the sink's monitor through parec), and the analysis of such recordings.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace ksr::test {

class PrivatePulse {
public:
    PrivatePulse() = default;
    ~PrivatePulse() { stop(); }
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    // Starts the daemon in a temporary folder of its own and waits until it answers.
    // Returns false (with the daemon's log in *error) when it does not come up.
    bool start(std::string* error = nullptr);
    void stop();
    bool running() const { return pid_ > 0; }
    // The daemon itself, for a test that stalls it (SIGSTOP) as a stuck sound output would.
    pid_t pid() const { return pid_; }

    // The server address for PULSE_SERVER ("unix:<socket>"), and the source that hears the sink.
    std::string server() const { return "unix:" + socket_; }
    std::string monitor() const { return "ksr_null.monitor"; }
    // Points this process (and the children it starts) at the daemon.
    void exportServer() const;

private:
    bool KeepSinkAwake();
    pid_t pid_ = -1;
    pid_t keeper_ = -1;
    std::thread drain_;
    std::string dir_;
    std::string socket_;
};

// Raw stereo S16LE as recorded from the sink's monitor.
struct Recording {
    int rate = 44100;
    std::vector<int16_t> left, right;
    double seconds() const { return rate > 0 ? double(left.size()) / rate : 0; }
};

// Records the sink's monitor in the background between start() and stop().
class Recorder {
public:
    explicit Recorder(const PrivatePulse& pulse) : pulse_(pulse) {}
    ~Recorder();
    // Returns once sound is being captured (false when parec did not start).
    bool start();
    // What has been captured up to now; recording goes on.
    Recording soFar() const;
    // True once sound has been captured and its last `seconds` are quiet: the tail of what was
    // played has come through the server, however late a loaded machine delivers it.
    bool heardTheEnd(double seconds = 0.15) const;
    Recording stop();

private:
    const PrivatePulse& pulse_;
    pid_t pid_ = -1;
    std::string file_;
};

// Records for `seconds`, blocking.
Recording record(const PrivatePulse& pulse, double seconds);

enum class Channel { Left, Right };
const std::vector<int16_t>& Samples(const Recording& r, Channel c);

// Strongest frequency (Hz) in [from, to) seconds of a channel, interpolated between FFT bins.
double ToneFrequency(const Recording& r, double from = 0, double to = -1, Channel c = Channel::Left);
// Amplitude (of full scale 32768) of the sine at hz in [from, to) seconds.
double Amplitude(const Recording& r, double hz, double from = 0, double to = -1,
                 Channel c = Channel::Left);
// Root mean square level (of full scale) in [from, to) seconds.
double Rms(const Recording& r, double from = 0, double to = -1, Channel c = Channel::Left);
// First time (seconds) from which a window of `window` seconds is louder than `level` RMS;
// -1 when it never is.
double SoundStart(const Recording& r, double level = 0.01, double window = 0.01,
                  Channel c = Channel::Left);
// Time (seconds) at which the last window of `window` seconds louder than `level` RMS ends;
// -1 when none is.
double SoundEnd(const Recording& r, double level = 0.01, double window = 0.01, Channel c = Channel::Left);

// One private server for a whole test suite: started in SetUpTestSuite, its address exported so
// that every pipeline made meanwhile plays into it, stopped in TearDownTestSuite.
class SuiteSoundServer {
public:
    static void Start();
    static void Stop();
    static bool Running() { return pulse_ && pulse_->running(); }
    static PrivatePulse& Get() { return *pulse_; }
    static const std::string& Error() { return error_; }

private:
    static PrivatePulse* pulse_;
    static std::string error_;
};

}  // namespace ksr::test
