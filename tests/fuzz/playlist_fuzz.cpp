// Playlist files of every form (the player's own lines, PLS, M3U, XSPF): the player's own list is
// its lines byte for byte; a foreign one gives only local paths (absolute, or a Windows place as
// written), none empty or with control bytes, so nothing is ever fetched. Loaded into the window,
// both lists hold one entry per path, named by its last part; a list of places saved loads back
// the same.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include <algorithm>
#include <cctype>

#include "fuzz/window_support.h"
#include "platform/errors.h"
#include "platform/text_encoding.h"
#include "platform/text_lines.h"
#include "playlist/formats/playlist_reader.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    return {
        QByteArray("/home/user/Music/a.mp3\r\n/home/user/Music/b.wav\r\n"),
        QByteArray("C:\\Music\\old.mp3\r\nD:track.wma\r\nplain.mid"),
        QByteArray("/music/\xd0\xa1\xd0\xb1\xd0\xbe\xd1\x80\xd0\xbd\xd0\xb8\xd0\xba/01.mp3\n/music/\xcf\xe5\xf1\xed\xff.mp3\r"),
        QByteArray("a\0b\r\n", 5),
        QByteArray("[playlist]\r\nFile1=/music/a.mp3\r\nTitle1=A\r\nFile2=b.mp3\r\nFile3=http://radio.example/x\r\n"
                   "NumberOfEntries=3\r\nVersion=2\r\n"),
        QByteArray("#EXTM3U\n#EXTINF:123,Artist - Title\n../up/one.mp3\nfile:///music/two%20words.mp3\n"
                   "\\\\server\\share\\three.wma\nrtsp://host/four\n"),
        QByteArray("\xef\xbb\xbf#EXTM3U\r\n/music/bom.mp3\r\n"),
        QByteArray("\xff\xfe#\0E\0X\0T\0M\0" "3\0U\0\n\0/\0a\0.\0m\0p\0" "3\0\n\0", 30),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
                   "<trackList><track><location>file:///music/a.mp3</location></track>"
                   "<track><location>b%20c.mp3</location></track>"
                   "<track><location>http://example.com/c.mp3</location></track></trackList></playlist>"),
    };
}

namespace {

// A local place: absolute, or a Windows one as written; no control bytes.
bool ForeignPath(const QByteArray& path) {
    if (path.isEmpty()) return false;
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; }))
        return false;
    const bool windows = (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) ||
                         path.startsWith("\\\\");
    return path.startsWith('/') || windows;
}

PlaylistRead Read(const QString& path) {
    try {
        return ReadPlaylistFile(path);
    } catch (const KsrError& e) {
        Broken(qPrintable(e.message()), __FILE__, __LINE__);
    }
}

void Click(void (TForm1::*handler)(), const QString& answer) {
    AnswerDialogsWith(answer);
    try {
        (Window().*handler)();
    } catch (const KsrError& e) {
        Broken(qPrintable(e.message()), __FILE__, __LINE__);
    }
}

}  // namespace

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    const QByteArray bytes = fuzz::Bytes(data, size);
    // The form is read from the content; the name's ending may only make an M3U of it.
    for (const QString& name : {QStringLiteral("input.pls"), QStringLiteral("input.m3u")}) {
        const PlaylistRead read = fuzz::Read(fuzz::WriteScratch(name, bytes));
        const bool ownLines = read.reports.isEmpty() && read.paths == SplitTextLines(bytes);
        KSR_FUZZ_CHECK(ownLines || std::all_of(read.paths.begin(), read.paths.end(), fuzz::ForeignPath));
    }

    TForm1& w = fuzz::Window();
    const QString input = fuzz::WriteScratch(QStringLiteral("input.pls"), bytes);
    fuzz::Click(&TForm1::BitBtn18Click, input);
    fuzz::LetTheLoopRun();
    const std::vector<QByteArray> paths = w.ListBox2->Items();
    KSR_FUZZ_CHECK(paths == fuzz::Read(input).paths);
    KSR_FUZZ_CHECK(w.ListBox1->Count() == w.ListBox2->Count());
    for (int i = 0; i < w.ListBox1->Count(); ++i) {
        const QByteArray& name = w.ListBox1->Item(i);
        const QByteArray& path = paths[size_t(i)];
        KSR_FUZZ_CHECK(!name.contains('/') && !name.contains('\\') && !name.contains(':'));
        if (IsValidUtf8(path)) KSR_FUZZ_CHECK(path.endsWith(name));
    }
    KSR_FUZZ_CHECK(w.ListBox1->ItemIndex() >= -1 && w.ListBox1->ItemIndex() < w.ListBox1->Count());

    // A list of places (what folder adds, drops and foreign lists give) saved loads back the same.
    // Lines of other text may read back as a foreign list's head ("[playlist]", "<playlist ...").
    const QString saved = fuzz::ScratchPath(QStringLiteral("saved.pls"));
    fuzz::Click(&TForm1::BitBtn19Click, saved);
    fuzz::Click(&TForm1::BitBtn18Click, saved);
    if (std::all_of(paths.begin(), paths.end(), fuzz::ForeignPath)) KSR_FUZZ_CHECK(w.ListBox2->Items() == paths);
    fuzz::TakeReports();
    return 0;
}
