// SIGKILL during a playlist save: a child saves a 10,000-entry list over and over and is killed at
// a random moment, KSR_BENCH_ROUNDS times (200). Each round counts whether the kill left a new
// temporary file beside the list, whether that one is still there after the next save (floor:
// none), and whether the list was one of its versions, whole (floor: every round); at the end, the
// files left beside the list (floor: none).
#include "benchmark_main.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include "platform/errors.h"
#include "platform/text_lines.h"
#include "support/killed_saves.h"

namespace ksr {
namespace {

std::vector<QByteArray> List(int entries, const QByteArray& album) {
    std::vector<QByteArray> lines;
    for (int i = 0; i < entries; ++i) {
        lines.push_back("/home/user/Музыка/" + album + "/" + QByteArray::number(i) + " - Исполнитель - Песня.mp3");
    }
    return lines;
}

void BM_KillDuringPlaylistSave(benchmark::State& state) {
    const bench::TimeLimit limit;
    const int rounds = qEnvironmentVariableIntValue("KSR_BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("KSR_BENCH_ROUNDS") : 200;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pls"));
    const std::vector<QByteArray> old = List(10000, "Старый"), first = List(10000, "Первый"), second = List(9000, "Второй");
    const QByteArray whole[] = {test::SavedBytes(old), test::SavedBytes(first), test::SavedBytes(second)};
    std::mt19937 random(20270101);
    int done = 0, leftBefore = 0, leftAfter = 0, wholeRounds = 0, failedSaves = 0;
    for (auto _ : state) {
        SaveTextLines(path, old);
        for (done = 0; done < rounds && !limit.Passed(state); ++done) {
            const QStringList before = test::EntriesBut(dir.path(), QStringLiteral("list.pls"));
            {
                test::SavingChild child(path, first, second);
                std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(1000, 40000)(random)));
                child.Signal(SIGKILL);
                child.Wait();
            }
            QFile f(path);
            const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            if (now == whole[0] || now == whole[1] || now == whole[2]) ++wholeRounds;
            QStringList added = test::EntriesBut(dir.path(), QStringLiteral("list.pls"));
            for (const QString& name : before) added.removeAll(name);
            if (!added.isEmpty()) ++leftBefore;
            try {
                SaveTextLines(path, old);
            } catch (const KsrError&) {
                ++failedSaves;
            }
            const QStringList after = test::EntriesBut(dir.path(), QStringLiteral("list.pls"));
            if (std::any_of(added.begin(), added.end(), [&](const QString& name) { return after.contains(name); })) ++leftAfter;
        }
    }
    const int leftAtEnd = int(test::EntriesBut(dir.path(), QStringLiteral("list.pls")).size());
    state.counters["rounds"] = done;
    state.counters["temp_left_by_kill"] = leftBefore;
    state.counters["temp_after_next_save"] = leftAfter;
    state.counters["old_file_whole"] = wholeRounds;
    state.counters["files_left_at_end"] = leftAtEnd;
    std::printf("%d kills during a playlist save: %d left a temporary, %d of those still there after the next save "
                "(floor 0); the list whole %d times (floor %d); %d next saves failed (floor 0); %d files left beside "
                "the list at the end (floor 0)\n",
                done, leftBefore, leftAfter, wholeRounds, done, failedSaves, leftAtEnd);
    if (leftAfter > 0 || leftAtEnd > 0 || wholeRounds != done || failedSaves > 0) {
        state.SkipWithError("a killed save was not mended");
    }
}
BENCHMARK(BM_KillDuringPlaylistSave)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ksr

int main(int argc, char** argv) { return ksr::bench::RunBenchmarks(argc, argv, false); }
