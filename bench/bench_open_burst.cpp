// A burst of track starts, as a flood of desktop open requests gives the media device: fresh
// players (this program again, one process each), several at a time to load the machine, each
// starting a short mp3 over and over with random pauses of up to KSR_BURST_PAUSE_MS (25) ms, on
// the real device and a private sound server. Prints how many players died (and how many of those
// in the sound server's client loop) beside the players and rounds run. KSR_BURST_PLAYERS (24),
// KSR_BURST_ROUNDS (200) and KSR_BURST_PARALLEL (4) set the sizes.
#include "benchmark_main.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "media/engine/gst_media_device.h"
#include "media/engine/pipeline_wave_out.h"
#include "support/child_process.h"
#include "support/media_maker.h"
#include "support/pulse_audio.h"
#include "support/track_burst.h"

extern char** environ;

namespace {

int Setting(const char* name, int fallback) {
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

std::string SelfPath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_OpenBurst(benchmark::State& state) {
    const ksr::bench::TimeLimit limit;
    const int players = Setting("KSR_BURST_PLAYERS", 24);
    const int rounds = Setting("KSR_BURST_ROUNDS", 200);
    const int parallel = Setting("KSR_BURST_PARALLEL", 4);
    ksr::test::PrivatePulse pulse;
    std::string error;
    if (!pulse.start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ksr::test::TempDir dir;
    const std::string mp3 = dir.file("track.mp3");
    ksr::test::MakeTone(mp3, ksr::test::AudioFormat::Mp3Cbr, 440, 5.0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PULSE_SERVER=", 13) != 0) env.emplace_back(*e);
    env.push_back("PULSE_SERVER=" + pulse.server());
    const std::string self = SelfPath();

    for (auto _ : state) {
        int started = 0, finished = 0, died = 0, inLoop = 0, cleanExits = 0;
        while (finished < players && !limit.Expired()) {
            std::vector<std::pair<pid_t, std::string>> batch;
            for (; started < players && int(batch.size()) < parallel; ++started) {
                const std::string log = dir.file("player" + std::to_string(started) + ".log");
                const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                batch.emplace_back(ksr::test::SpawnChild({self, "--player", std::to_string(rounds), mp3}, env, out),
                                   log);
                close(out);
            }
            for (const auto& [pid, log] : batch) {
                int status = 0;
                waitpid(pid, &status, 0);
                ++finished;
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                    ++cleanExits;
                    continue;
                }
                ++died;
                const std::string text = ReadAll(log);
                // The loop's own assertions: a lock of the freed loop, or of a loop freed meanwhile.
                if (text.find("thread-mainloop.c") != std::string::npos ||
                    text.find("mutex-posix.c") != std::string::npos)
                    ++inLoop;
                const bool signalled = WIFSIGNALED(status);
                std::fprintf(stderr, "player %d/%d: %s %d\n", finished, players,
                             signalled ? "killed by signal" : "exited with",
                             signalled ? WTERMSIG(status) : WEXITSTATUS(status));
            }
        }
        std::printf("open burst: %d players x %d rounds (%d at a time): %d died, %d of them in the sound "
                    "server's client loop; %d ended cleanly (floor: 0 died)\n",
                    finished, rounds, parallel, died, inLoop, cleanExits);
        state.counters["players"] = finished;
        state.counters["rounds"] = double(finished) * rounds;
        state.counters["died"] = died;
        state.counters["died_in_loop"] = inLoop;
        if (limit.Passed(state)) break;
    }
}

BENCHMARK(BM_OpenBurst)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--player") == 0) {
        QCoreApplication app(argc, argv);
        ksr::PipelineWaveOut volume;
        ksr::GstMediaDevice device(&volume);
        ksr::test::StartTracksInABurst(device, argv[3], std::atoi(argv[2]), Setting("KSR_BURST_PAUSE_MS", 25), 3600);
        return 0;
    }
    return ksr::bench::RunBenchmarks(argc, argv, false);
}
