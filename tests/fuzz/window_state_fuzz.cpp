// The window state file: the first line places the window's left edge, the second its top, each
// an integer or the load fails there with the integer message and what was read stays; "1" or "0"
// on the third shows or hides the playlist. A position beyond QWIDGETSIZE_MAX either way is taken
// as that bound. The window then repaints; what is saved loads back to the same window.
#include "fuzz/fuzz_target.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include "fuzz/window_support.h"
#include "platform/errors.h"
#include "platform/int_convert.h"
#include "platform/paths.h"
#include "platform/text_lines.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    return {"120\r\n80\r\n1\r\n", "-24\r\n-16\r\n0\r\n", "$10\r\n0x20\r\n2", " 5\n 6\r", "x\r\n1\r\n1\r\n",
            "1\r\n\r\n0\r\n", "", "2147483647\r\n-2147483648\r\n1"};
}

namespace {

// Loads the state file; the message of the error it raised, if any.
std::optional<QString> Load(TForm1& w) {
    try {
        w.LoadWindowState();
    } catch (const KsrError& e) {
        return e.message();
    }
    return std::nullopt;
}

}  // namespace

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    TForm1& w = fuzz::Window();
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::WriteStateFile(bytes);
    const fuzz::Placement before{11, 22, true};
    w.SetLeft(before.left);
    w.SetTop(before.top);
    w.Panel1->show();

    const std::optional<QString> error = fuzz::Load(w);
    fuzz::LetTheLoopRun();
    const std::vector<QByteArray> lines = SplitTextLines(bytes);
    auto line = [&](size_t i) { return i < lines.size() ? lines[i] : QByteArray(); };
    const std::optional<int32_t> left = TryStrToInt(line(0)), top = TryStrToInt(line(1));
    fuzz::Placement expected = before;
    if (!left) {
        KSR_FUZZ_CHECK(error == NotAnIntegerMessage(QString::fromLocal8Bit(line(0))));
    } else if (expected.left = fuzz::PlacedAt(*left); !top) {
        KSR_FUZZ_CHECK(error == NotAnIntegerMessage(QString::fromLocal8Bit(line(1))));
    } else {
        KSR_FUZZ_CHECK(!error);
        expected.top = fuzz::PlacedAt(*top);
        if (line(2) == "1") expected.panelShown = true;
        if (line(2) == "0") expected.panelShown = false;
    }
    KSR_FUZZ_CHECK(fuzz::PlacementOf(w) == expected);

    // Saved and loaded again, from somewhere else: the same placement, and no error.
    const fuzz::Placement shown = fuzz::PlacementOf(w);
    w.SaveWindowState();
    w.SetLeft(shown.left ^ 1);
    w.SetTop(shown.top ^ 1);
    KSR_FUZZ_CHECK(!fuzz::Load(w));
    fuzz::LetTheLoopRun();
    KSR_FUZZ_CHECK(fuzz::PlacementOf(w) == shown);
    return 0;
}
