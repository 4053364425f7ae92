// The skin catalogue: one entry per line of skins.txt in the skin list; applying the first entry,
// whatever its name, either works or fails with a message, and a shipped skin always works.
#include "fuzz/fuzz_target.h"

#include <QDir>
#include <QFile>

#include "fuzz/window_support.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    return {"Graphite\r\nOcean\r\nEmber\r\n", "Classic\r\nNight\r\n", "..\r\n.\r\n", "/\r\n\r\n", "Ночь\n",
            "Ocean/../Graphite\r", QByteArray("x\0y", 3), ""};
}

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    TForm1& w = fuzz::Window();
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::WriteScratch(QStringLiteral("program/Bin/skins/skins.txt"), bytes);
    try {
        w.LoadSkinCatalogue();
    } catch (const KsrError& e) {
        fuzz::Broken(qPrintable(e.message()), __FILE__, __LINE__);
    }
    KSR_FUZZ_CHECK(w.ListBox3->Items() == SplitTextLines(bytes));

    if (w.ListBox3->Count() > 0) {
        w.ListBox3->SetItemIndex(0);
        const bool shipped = fuzz::ShippedSkins().contains(QString::fromUtf8(w.ListBox3->Item(0)));
        try {
            w.ApplySkin();
        } catch (const KsrError& e) {
            KSR_FUZZ_CHECK(!shipped && !e.message().isEmpty());
        }
    }
    fuzz::LetTheLoopRun();
    KSR_FUZZ_CHECK(w.ListBox3->Count() == int(SplitTextLines(bytes).size()));
    fuzz::TakeReports();
    return 0;
}
