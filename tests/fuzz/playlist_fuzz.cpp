// A playlist file loaded into the window: one entry per line of the file in both lists, each name
// the path's last part; what is saved loads back as the same list.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include "fuzz/window_support.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    return {QByteArray("/home/user/Music/a.mp3\r\n/home/user/Music/b.wav\r\n"),
            QByteArray("C:\\Music\\old.mp3\r\nD:track.wma\r\nplain.mid"), QByteArray("\r\n\r\n/x/\r\n:"),
            QByteArray("/music/Сборник/01 - Песня.mp3\n/music/x.mp3\r"), QByteArray("a\0b\r\n", 5)};
}

namespace {

void Load(TForm1& w, const QString& path) {
    AnswerDialogsWith(path);
    try {
        w.BitBtn18Click();
    } catch (const KsrError& e) {
        Broken(qPrintable(e.message()), __FILE__, __LINE__);
    }
}

}  // namespace

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    TForm1& w = fuzz::Window();
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::Load(w, fuzz::WriteScratch(QStringLiteral("input.pls"), bytes));

    const std::vector<QByteArray> paths = w.ListBox2->Items();
    KSR_FUZZ_CHECK(paths == SplitTextLines(bytes));
    KSR_FUZZ_CHECK(w.ListBox1->Count() == w.ListBox2->Count());
    for (int i = 0; i < w.ListBox1->Count(); ++i) {
        const QByteArray& name = w.ListBox1->Item(i);
        KSR_FUZZ_CHECK(paths[size_t(i)].endsWith(name) && !name.contains('/') && !name.contains(':'));
        const qsizetype cut = paths[size_t(i)].size() - name.size() - 1;
        KSR_FUZZ_CHECK(cut < 0 || paths[size_t(i)][cut] == '/' || paths[size_t(i)][cut] == ':');
    }
    KSR_FUZZ_CHECK(w.ListBox1->ItemIndex() >= -1 && w.ListBox1->ItemIndex() < w.ListBox1->Count());

    const QString saved = fuzz::ScratchPath(QStringLiteral("saved.pls"));
    fuzz::AnswerDialogsWith(saved);
    try {
        w.BitBtn19Click();
    } catch (const KsrError& e) {
        fuzz::Broken(qPrintable(e.message()), __FILE__, __LINE__);
    }
    fuzz::Load(w, saved);
    KSR_FUZZ_CHECK(w.ListBox2->Items() == paths);
    KSR_FUZZ_CHECK(fuzz::TakeReports().isEmpty());
    return 0;
}
