// Time to load and to save a 10,000-entry playlist file and to move an entry across it, through
// the real handlers of the real main window (offscreen, scripted media device).
#include "benchmark_main.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/application.h"
#include "platform/dialogs.h"
#include "platform/dispatcher.h"
#include "platform/paths.h"
#include "support/scripted_device.h"

namespace ksr {
namespace {

constexpr int kEntries = 10000;

// One window and one device serve every benchmark here, so state carries over from one to the
// next. The report count is never reset: a report during one benchmark also fails those that run
// after it.
struct Player {
    test::ScriptedDevice device;
    test::ScriptedWaveOut waveOut;
    QTemporaryDir dir;
    // What the next file dialog returns, for loading and saving alike; set it before the click
    // that opens the dialog.
    QString answer;
    int reports = 0;

    Player() {
        // Set before the windows are made, so that settings are looked for in the temporary folder
        // and not in the user's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        SetProgramDirectoryForTesting(QStringLiteral(KSR_BUILD_DIR));
        SetReportSink([this](const QString& m) {
            ++reports;
            std::fprintf(stderr, "report: %s\n", m.toLocal8Bit().constData());
        });
        TFileDialog::SetScript([this](const TFileDialog&) -> std::optional<QString> { return answer; });
        PlayerServices services{&device, &waveOut, nullptr};  // the scripted device needs no engine
        CreateApplicationWindows(services);
        for (TTimer* t : {Form1->Timer1, Form1->Timer2, Form1->Timer3}) t->SetEnabled(false);
        ShowMainWindow();
        QApplication::processEvents();

        QFile f(ListFile());
        f.open(QIODevice::WriteOnly);
        // A hundred entries share a folder: entry 1234 lies in folder 12. The file is closed, and
        // so written out, when the constructor ends.
        for (int i = 0; i < kEntries; ++i) {
            f.write("/home/user/Музыка/Сборник " + QByteArray::number(i / 100) + "/" + QByteArray::number(i) +
                    " - Исполнитель - Песня.mp3\r\n");
        }
    }
    ~Player() {
        DestroyApplicationWindows();
        TFileDialog::SetScript(nullptr);
        SetReportSink(nullptr);
    }
    QString ListFile() const { return dir.filePath(QStringLiteral("big.pls")); }
    // Leaves answer naming the big list, so a benchmark that saves must set its own name after
    // this call.
    void Load() {
        answer = ListFile();
        Form1->BitBtn18->Click();
    }
};

Player& P() {
    // Never deleted: a static object would be destroyed after main returns, when the application
    // object its widgets need is already gone.
    static Player* player = new Player;
    return *player;
}

// Sent directly to the viewport, so the handler has finished when this returns. A release carries
// no held buttons, since Qt gives the state after the event.
void Mouse(QEvent::Type type, int y) {
    QWidget* v = Form1->ListBox1->viewport();
    const QPoint local(20, y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::RightButton;
    QMouseEvent e(type, QPointF(local), QPointF(v->mapToGlobal(local)), Qt::RightButton, held, Qt::NoModifier);
    QApplication::sendEvent(v, &e);
}

void BM_LoadPlaylist(benchmark::State& state) {
    const bench::TimeLimit limit;
    Player& p = P();
    for (auto _ : state) {
        if (limit.Passed(state)) break;
        p.Load();
    }
    // Each pass has to replace the list: if a load appended, two passes would leave 20,000
    // entries.
    if (Form1->ListBox2->Count() != kEntries || p.reports) state.SkipWithError("load did not give the entries");
    state.counters["entries"] = Form1->ListBox2->Count();
}
BENCHMARK(BM_LoadPlaylist)->Unit(benchmark::kMillisecond);

void BM_SavePlaylist(benchmark::State& state) {
    const bench::TimeLimit limit;
    Player& p = P();
    p.Load();
    // Must follow Load, which sets the answer to the source list; otherwise the save would go over
    // it.
    p.answer = p.dir.filePath(QStringLiteral("out.pls"));
    for (auto _ : state) {
        if (limit.Passed(state)) break;
        Form1->BitBtn19->Click();
    }
    // Compares lengths only, line ends included, not the content.
    if (QFile(p.answer).size() != QFile(p.ListFile()).size() || p.reports) state.SkipWithError("save differs");
}
BENCHMARK(BM_SavePlaylist)->Unit(benchmark::kMillisecond);

// The first entry dragged past the end (right button: the selection decides the entry), then
// the last one back above the top.
void BM_MoveEntryAcross(benchmark::State& state) {
    const bench::TimeLimit limit;
    Player& p = P();
    p.Load();
    TListBox* list = Form1->ListBox1;
    // Counts 15 pixels an entry, 150,000 in all: the first release is at y = 150,005 and the
    // second at -149,995.
    const int far = kEntries * 15;
    for (auto _ : state) {
        if (limit.Passed(state)) break;
        list->SetItemIndex(0);
        Mouse(QEvent::MouseButtonPress, 5);
        Mouse(QEvent::MouseButtonRelease, 5 + far);
        list->SetItemIndex(kEntries - 1);
        Mouse(QEvent::MouseButtonPress, 5);
        Mouse(QEvent::MouseButtonRelease, 5 - far);
    }
    // Two moves a pass, so the rate is given per move.
    state.SetItemsProcessed(state.iterations() * 2);
    if (list->Count() != kEntries || p.reports) state.SkipWithError("move lost entries");
}
BENCHMARK(BM_MoveEntryAcross)->Unit(benchmark::kMillisecond);

// "Добавить" on a folder of 2,000 files (scripted opens: the playlist's own cost), appended to a
// playlist that already holds 10,000 entries.
void BM_AddFolder(benchmark::State& state) {
    const bench::TimeLimit limit;
    Player& p = P();
    const QString folder = p.dir.filePath(QStringLiteral("folder"));
    // Google Benchmark may run this function several times while it settles the number of passes;
    // a folder and files that already exist do no harm.
    QDir().mkpath(folder);
    for (int i = 0; i < 2000; ++i) {
        const QByteArray name = "track " + QByteArray::number(i) + ".mp3";
        QFile f(folder + '/' + QFile::decodeName(name));
        f.open(QIODevice::WriteOnly);
        // Keyed by the bare file name, without the folder; the files on disk are empty and serve
        // only the folder listing.
        p.device.media[name] = {};
    }
    Form1->DirectoryListBox1->SetDirectory(QFile::encodeName(folder));
    for (auto _ : state) {
        if (limit.Passed(state)) break;
        state.PauseTiming();
        // Back to 10,000 entries before each pass, outside the timing. Without it the list would
        // grow by 2,000 a pass and the check for 12,000 would fail after the second.
        p.Load();
        state.ResumeTiming();
        Form1->SpeedButton776->Click();
    }
    if (Form1->ListBox2->Count() != kEntries + 2000 || p.reports) state.SkipWithError("add did not append the folder");
}
BENCHMARK(BM_AddFolder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ksr

int main(int argc, char** argv) { return ksr::bench::RunBenchmarks(argc, argv, true); }
