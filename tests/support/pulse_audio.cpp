/*
 * Runs a throwaway PulseAudio server, captures what is played into its null sink, and measures the
 * captured samples. PrivatePulse owns the daemon, a listener that keeps the sink running and a
 * temporary folder; a Recorder needs that daemon up, because it connects to its socket and writes
 * the monitor's raw frames to a file. The file is turned into a Recording, which the analysis
 * functions read by channel and time range. SuiteSoundServer shares one daemon across a suite and
 * publishes its address through PULSE_SERVER.
 */
#include "support/pulse_audio.h"

#include "support/child_process.h"
#include "support/media_maker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <atomic>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace ksr::test {

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& outPath) {
    // Created for its owner only and emptied if present; the parent's descriptor is closed again
    // once the child has been started.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) return -1;
    const pid_t pid = SpawnChild(argv, env, out);
    close(out);
    return pid;
}

// Copies this process's environment, leaving out each variable that `replace` names, then appends
// the replacements. An entry such as "PULSE_SERVER=" stays in the result as an empty value, which
// overrides an inherited address.
std::vector<std::string> Environment(const std::vector<std::string>& replace) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // Compares up to and including the "=", so "HOME=" replaces HOME but leaves HOMEPAGE
        // alone.
        for (const auto& r : replace)
            if (entry.compare(0, r.find('=') + 1, r, 0, r.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), replace.begin(), replace.end());
    return env;
}


std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A successful connect shows that the daemon has loaded its protocol module and listens; the
// socket's file name alone would not prove that.
bool Answers(const std::string& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied; the zeroed structure supplies the terminator.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

struct Window {
    size_t begin = 0, end = 0;
};

// Turns seconds into sample indexes, clamped to the recording; a negative `to` means its end. At
// 44100 Hz, 0.5 to 1.0 becomes 22050 to 44100. A reversed range comes out empty, so callers can
// subtract begin from end without wrapping round.
Window Range(const std::vector<int16_t>& s, int rate, double from, double to) {
    Window w;
    w.begin = std::min(s.size(), size_t(std::max(0.0, from) * rate));
    w.end = to < 0 ? s.size() : std::min(s.size(), size_t(std::max(0.0, to) * rate));
    if (w.end < w.begin) w.end = w.begin;
    return w;
}

// In-place radix-2 transform; the size must be a power of two, which ToneFrequency ensures by
// padding.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the samples in bit-reversed order, with j counting upwards from the top bit. For n = 8,
    // index 1 (001) trades places with 4 (100); the i < j test keeps a pair from being swapped
    // back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins neighbouring transforms of half the length into one of `len`, doubling until the whole
    // array is covered; w walks round the unit circle in steps of 1/len of a turn.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * M_PI / double(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

// --- daemon ----------------------------------------------------------------------------------

bool PrivatePulse::start(std::string* error) {
    // Ends an earlier run first, so that calling start twice leaves neither a daemon nor a folder
    // behind.
    stop();
    char name[] = "/tmp/ksr-pulse-XXXXXX";
    if (!mkdtemp(name)) {
        if (error) *error = "mkdtemp failed";
        return false;
    }
    dir_ = name;
    socket_ = dir_ + "/native";
    const std::string script = dir_ + "/private.pa";
    {
        std::ofstream out(script);
        out << "load-module module-null-sink sink_name=ksr_null rate=44100 channels=2\n"
            << "load-module module-native-protocol-unix socket=" << socket_ << " auth-anonymous=1\n"
            << "set-default-sink ksr_null\n";
    }
    mkdir((dir_ + "/config").c_str(), 0700);
    // Its own home and runtime folders: no user's daemon, cookie or settings take part, and
    // as root the daemon accepts a per-user run there too.
    const auto env = Environment({"HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_,
                                  "XDG_CONFIG_HOME=" + dir_ + "/config", "PULSE_SERVER=",
                                  "DBUS_SESSION_BUS_ADDRESS=disabled:"});
    // No shared memory: this daemon's memfd path hands a player's blocks on to the recorder by
    // a reference the recorder cannot use, and then aborts on an assertion (its issue 824).
    // A raised priority, as a desktop's server has: held back on a loaded machine, the null sink
    // renders the time it missed in one burst, and the player's stream runs dry mid-tone.
    pid_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
                  "--use-pid-file=no", "--realtime=no", "--high-priority=yes", "--disable-shm=yes",
                  "--disallow-exit=yes", "--log-target=stderr", "-F", script},
                 env, dir_ + "/log");
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // Polls until the socket answers, the daemon exits or ten seconds pass. A failed spawn leaves
    // pid_ at or below zero and skips the wait.
    while (pid_ > 0 && Clock::now() < deadline) {
        if (Answers(socket_)) {
            if (KeepSinkAwake()) return true;
            break;
        }
        int status = 0;
        // An early exit is noticed here instead of at the deadline. waitpid has reaped the child
        // by then, so pid_ is cleared to keep stop() from signalling a number the system may
        // reuse.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The log has to be read before stop(), which deletes the folder holding it.
    if (error) *error = "pulseaudio did not start: " + ReadAll(dir_ + "/log");
    stop();
    return false;
}

// An idle null sink sleeps in blocks of two seconds, and a stream that arrives then waits for
// the block to end. A listener on its monitor that asks for low latency keeps it running in
// short blocks for as long as the daemon runs, so that sound starts as soon as it is played.
bool PrivatePulse::KeepSinkAwake() {
    int fds[2];
    // Close-on-exec keeps later children from inheriting the write end, which would hold the pipe
    // open after the listener has gone.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    keeper_ = SpawnChild({"parec", "--server=" + server(), "--device=" + monitor(), "--format=s16le",
                       "--rate=44100", "--channels=2", "--raw", "--latency-msec=10"},
                      Environment({}), fds[1]);
    // The parent gives up its own copy of the write end; otherwise the drain thread would never
    // see end of file and the join in stop() would hang.
    close(fds[1]);
    // Shared ownership, because the thread goes on setting the flag after this function has
    // returned.
    auto flowing = std::make_shared<std::atomic<bool>>(false);
    const int in = fds[0];
    // Reading throughout keeps the pipe from filling up and blocking the listener. The thread
    // closes the read end itself when the data ends.
    drain_ = std::thread([in, flowing] {
        char buffer[4096];
        while (read(in, buffer, sizeof buffer) > 0) *flowing = true;
        close(in);
    });
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!*flowing && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return *flowing;
}

// The order matters: killing the listener closes the pipe, which ends the drain thread and lets
// the join return. The folder goes last, after the daemon has ended and its error lines have been
// copied out.
void PrivatePulse::stop() {
    EndChild(keeper_, SIGKILL);
    keeper_ = -1;
    if (drain_.joinable()) drain_.join();
    EndChild(pid_, SIGTERM);
    pid_ = -1;
    if (!dir_.empty()) {
        // A failure may be the sound server's own: its errors go with the test's output.
        std::istringstream log(ReadAll(dir_ + "/log"));
        for (std::string line; std::getline(log, line);)
            if (line.rfind("E: ", 0) == 0) std::fprintf(stderr, "sound server: %s\n", line.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        dir_.clear();
    }
}

void PrivatePulse::exportServer() const { setenv("PULSE_SERVER", server().c_str(), 1); }

// --- recorder --------------------------------------------------------------------------------

Recorder::~Recorder() {
    EndChild(pid_, SIGKILL);
    if (!file_.empty()) unlink(file_.c_str());
}

bool Recorder::start() {
    char name[] = "/tmp/ksr-rec-XXXXXX";
    // mkstemp reserves a unique name; the descriptor is not needed, since Spawn opens the file
    // again for the child's output.
    const int fd = mkstemp(name);
    if (fd < 0) return false;
    close(fd);
    file_ = name;
    pid_ = Spawn({"parec", "--server=" + pulse_.server(), "--device=" + pulse_.monitor(),
                  "--format=s16le", "--rate=44100", "--channels=2", "--raw", "--latency-msec=10"},
                 Environment({}), file_);
    if (pid_ <= 0) return false;
    // Sound flows from the monitor all the time (silence too) once the stream is up.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        struct stat st {};
        // A frame is two 16-bit samples, 4 bytes, so 4 * 441 bytes is 10 ms of sound at 44100 Hz.
        if (stat(file_.c_str(), &st) == 0 && st.st_size >= 4 * 441) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Reads the whole file anew at each call, so it works while parec is still writing. The division
// drops an incomplete last frame: 4098 bytes give 1024 frames.
Recording Recorder::soFar() const {
    Recording r;
    if (file_.empty()) return r;
    const std::string raw = ReadAll(file_);
    const size_t frames = raw.size() / 4;
    r.left.resize(frames);
    r.right.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        std::memcpy(&r.left[i], raw.data() + 4 * i, 2);
        std::memcpy(&r.right[i], raw.data() + 4 * i + 2, 2);
    }
    return r;
}

bool Recorder::heardTheEnd(double seconds) const {
    const Recording r = soFar();
    const double end = SoundEnd(r);
    // SoundEnd is -1 when nothing was loud enough, so pure silence does not count as an end. With
    // 2.0 s captured and sound until 1.8 s, the 0.2 s tail passes the default of 0.15.
    return end >= 0 && r.seconds() - end >= seconds;
}

Recording Recorder::stop() {
    // The recorder process is ended before the file is read and removed.
    EndChild(pid_, SIGINT);
    pid_ = -1;
    Recording r = soFar();
    unlink(file_.c_str());
    file_.clear();
    return r;
}

Recording record(const PrivatePulse& pulse, double seconds) {
    Recorder recorder(pulse);
    if (!recorder.start()) return {};
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return recorder.stop();
}

// --- analysis --------------------------------------------------------------------------------

const std::vector<int16_t>& Samples(const Recording& r, Channel c) {
    return c == Channel::Left ? r.left : r.right;
}

// Windows and pads the samples, transforms them and looks for the largest bin, then refines its
// position from the two neighbours. Ranges under 64 samples give 0. Longer ones are cut to their
// first 262144 samples, about 5.9 s at 44100 Hz.
double ToneFrequency(const Recording& r, double from, double to, Channel c) {
    const auto& s = Samples(r, c);
    const Window w = Range(s, r.rate, from, to);
    const size_t n = std::min<size_t>(w.end - w.begin, size_t(1) << 18);
    if (n < 64) return 0;
    // For one second, n = 44100 rounds up to 65536 and doubles to 131072, which puts the bins
    // about 0.34 Hz apart.
    size_t size = 1;
    while (size < n) size <<= 1;
    size <<= 1;  // zero padding for a finer grid
    std::vector<std::complex<double>> a(size);
    for (size_t i = 0; i < n; ++i) {
        // The Hann window fades both ends to zero, so that a tone cut off mid-period spreads less
        // into other bins.
        const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
        a[i] = hann * s[w.begin + i];
    }
    Fft(a);
    // Skips DC and anything below about 20 Hz. Starting no lower than bin 1, and stopping short of
    // size / 2 - 1, keeps both neighbours of the peak inside the array.
    const size_t lowest = std::max<size_t>(1, size_t(20.0 * double(size) / r.rate));
    size_t peak = lowest;
    for (size_t k = lowest; k < size / 2 - 1; ++k)
        if (std::abs(a[k]) > std::abs(a[peak])) peak = k;
    // The tiny addend keeps log away from zero.
    const double m0 = std::log(std::abs(a[peak - 1]) + 1e-12), m1 = std::log(std::abs(a[peak]) + 1e-12),
                 m2 = std::log(std::abs(a[peak + 1]) + 1e-12);
    // Vertex of the parabola through three log magnitudes, as a fraction of a bin. Equal
    // neighbours give 0; in digital silence the denominator is 0 and the peak stays at the first
    // bin searched, so the result is not 0 Hz.
    const double denominator = m0 - 2 * m1 + m2;
    const double offset = denominator != 0 ? 0.5 * (m0 - m2) / denominator : 0;
    return (double(peak) + offset) * r.rate / double(size);
}

double Amplitude(const Recording& r, double hz, double from, double to, Channel c) {
    const auto& s = Samples(r, c);
    const Window w = Range(s, r.rate, from, to);
    const size_t n = w.end - w.begin;
    if (n == 0) return 0;
    // Goertzel at exactly hz.
    const double omega = 2 * M_PI * hz / r.rate;
    // The recurrence evaluates a single frequency, which need not fall on an FFT bin.
    const double coefficient = 2 * std::cos(omega);
    double s1 = 0, s2 = 0;
    for (size_t i = w.begin; i < w.end; ++i) {
        const double s0 = s[i] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double real = s1 - s2 * std::cos(omega), imag = s2 * std::sin(omega);
    // A sine's sum grows to half its amplitude times n, hence the factor 2 / n: a full-scale sine
    // gives about 1.
    return 2 * std::sqrt(real * real + imag * imag) / double(n);
}

double Rms(const Recording& r, double from, double to, Channel c) {
    const auto& s = Samples(r, c);
    const Window w = Range(s, r.rate, from, to);
    if (w.end == w.begin) return 0;
    double sum = 0;
    for (size_t i = w.begin; i < w.end; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(w.end - w.begin)) / 32768.0;
}

double SoundStart(const Recording& r, double level, double window, Channel c) {
    const double total = r.seconds();
    // Windows overlap by three quarters; the default 10 ms window moves 2.5 ms at a time, which is
    // the resolution of the result.
    for (double t = 0; t + window <= total; t += window / 4)
        if (Rms(r, t, t + window, c) > level) return t;
    return -1;
}

double SoundEnd(const Recording& r, double level, double window, Channel c) {
    // Searches backwards from the end, so the first loud window found is the last one in time.
    for (double t = r.seconds() - window; t >= 0; t -= window / 4)
        if (Rms(r, t, t + window, c) > level) return t + window;
    return -1;
}

PrivatePulse* SuiteSoundServer::pulse_ = nullptr;
std::string SuiteSoundServer::error_;

// After a failed start the object stays, with Running() false and the reason in error_, and
// PULSE_SERVER is left unset.
void SuiteSoundServer::Start() {
    Stop();
    pulse_ = new PrivatePulse;
    if (pulse_->start(&error_)) pulse_->exportServer();
}

void SuiteSoundServer::Stop() {
    delete pulse_;
    pulse_ = nullptr;
    unsetenv("PULSE_SERVER");
}

}  // namespace ksr::test
