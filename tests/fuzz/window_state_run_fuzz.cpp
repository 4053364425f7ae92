// The window state file over a whole run of the program: read and applied at creation, applied
// again at the first activation, the window kept within the screen's limits, then written at the
// close. Whatever the file held, the window ends within the limits, the close writes exactly its
// three lines, nothing else is left in the folder, and the next start reads them back.
#include "fuzz/fuzz_target.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "fuzz/window_support.h"
#include "platform/int_convert.h"
#include "platform/paths.h"
#include "platform/text_lines.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    return {"459\r\n113\r\n1\r\n", "-24\r\n-16\r\n0\r\n", "2147483647\r\n-2147483648\r\n0\r\n",
            "-$80000000\r\n$7FFFFFFF\r\n1", "16777216\r\n-16777216\r\n", "100\r\nabc\r\n0\r\n", " 5\n6\r0\r\n", ""};
}

namespace {

QByteArray ReadState() {
    QByteArray bytes;
    ReadWholeFile(WindowStateFilePath(), bytes);
    return bytes;
}

}  // namespace

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    TForm1& w = fuzz::Window();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString folder = fuzz::WriteStateFile(bytes);
    w.move(70, 60);
    w.State.StateApplied = 0;

    w.FormCreate();
    fuzz::LetTheLoopRun();
    // The activation applies the lines read at creation once more: each step taken stays taken.
    const fuzz::Placement created = fuzz::PlacementOf(w);
    w.FormActivate();
    fuzz::LetTheLoopRun();
    const std::vector<QByteArray> lines = SplitTextLines(bytes);
    auto line = [&](size_t i) { return i < lines.size() ? lines[i] : QByteArray(); };
    const std::optional<int32_t> left = TryStrToInt(line(0)), top = TryStrToInt(line(1));
    fuzz::Placement expected = created;
    if (left) expected.left = fuzz::PlacedAt(*left);
    if (left && top) {
        expected.top = fuzz::PlacedAt(*top);
        if (line(2) == "1") expected.panelShown = true;
        if (line(2) == "0") expected.panelShown = false;
    }
    KSR_FUZZ_CHECK(fuzz::PlacementOf(w) == expected);

    w.Timer3->Tick();
    fuzz::LetTheLoopRun();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    KSR_FUZZ_CHECK(w.Left() >= -24 && w.Left() <= std::max(-24, screen.width() - 308));
    KSR_FUZZ_CHECK(w.Top() >= -16 && w.Top() <= std::max(-16, screen.height() - 170));

    const fuzz::Placement closed = fuzz::PlacementOf(w);
    w.FormClose();
    KSR_FUZZ_CHECK(fuzz::ReadState() == QByteArray::number(closed.left) + "\r\n" + QByteArray::number(closed.top) +
                                            "\r\n" + (closed.panelShown ? "1" : "0") + "\r\n");
    KSR_FUZZ_CHECK(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) ==
                   QStringList{QFileInfo(WindowStateFilePath()).fileName()});

    // The next start places the window where it was closed.
    w.move(closed.left ^ 1, closed.top ^ 1);
    w.LoadWindowState();
    fuzz::LetTheLoopRun();
    KSR_FUZZ_CHECK(fuzz::PlacementOf(w) == closed);
    fuzz::TakeReports();
    return 0;
}
