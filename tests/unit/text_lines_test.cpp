/*
 * Checks how text is split into lines at CR LF, LF or CR, and how such lines are loaded from and
 * saved to real files. The split is tested on bytes in memory first; the file tests then write raw
 * bytes and load them, or save lines and compare the raw bytes, so loading and saving are also
 * judged apart from each other. Failures are compared by their full message, built from the path
 * and an errno value. Tests that change limits, signals, the umask or the user alter state of the
 * whole process and confine the change to a few lines or to a child process.
 */
#include "platform/errors.h"
#include "platform/text_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ksr {
namespace {

using Lines = std::vector<QByteArray>;

QByteArray Bytes(const char* data, size_t size) { return QByteArray(data, static_cast<qsizetype>(size)); }
// N counts the terminator the compiler adds to a literal, so N - 1 drops it: "a\r\n\0b" has N = 6
// and gives 5 bytes. Building a QByteArray from a plain char pointer would stop at the first NUL
// and cut such test data short.
template <size_t N>
QByteArray Bytes(const char (&data)[N]) { return Bytes(data, N - 1); }  // keeps embedded NULs

using test::Entries;
using test::ReadBytes;
using test::WriteBytes;

// What a failed call raised, or "" when it did not raise.
template <class F>
QString MessageOf(F&& f) {
    // Only KsrError is caught. Another exception type passes through to the test framework and
    // fails the test instead of turning into a message.
    try {
        f();
    } catch (const KsrError& e) {
        return e.message();
    }
    return QString();
}

struct SplitCase {
    const char* name;
    QByteArray data;
    Lines lines;
};

TEST(SplitTextLines, BreaksAndEnds) {
    // CR LF counts as one break only when the two bytes are adjacent and in that order. In
    // "a\r\r\nb" the first CR ends "a", the second pairs with the LF to end an empty line, and "b"
    // remains as a line without a break. A final break does not open another line, so "\n" is one
    // empty line while empty data is no line at all.
    const SplitCase cases[] = {
        {"empty", Bytes(""), {}},
        {"crlf", Bytes("a\r\nb\r\n"), {"a", "b"}},
        {"lf only", Bytes("a\nb\n"), {"a", "b"}},
        {"cr only", Bytes("a\rb\r"), {"a", "b"}},
        {"no final break", Bytes("a\r\nb"), {"a", "b"}},
        {"one break only", Bytes("\r\n"), {""}},
        {"lone lf", Bytes("\n"), {""}},
        {"two breaks", Bytes("\n\n"), {"", ""}},
        {"lf then cr is two breaks", Bytes("a\n\rb"), {"a", "", "b"}},
        {"cr cr lf", Bytes("a\r\r\nb"), {"a", "", "b"}},
        {"empty line inside", Bytes("a\r\n\r\nb\r\n"), {"a", "", "b"}},
        {"blank lines are kept untrimmed", Bytes(" a \r\n \r\n"), {" a ", " "}},
        {"nul ends the text", Bytes("a\r\nb\0c\r\nd\r\n"), {"a", "b"}},
        {"nul right after a break", Bytes("a\r\n\0b"), {"a"}},
        {"nul first", Bytes("\0a\r\n"), {}},
        {"nul between cr and lf", Bytes("a\r\0\n"), {"a"}},
        {"bom stays", Bytes("\xef\xbb\xbf/m/a.mp3\r\n"), {"\xef\xbb\xbf/m/a.mp3"}},
        {"high bytes untouched", Bytes("\xcf\xf0\xe8\xe2\xe5\xf2\r\n\xff\x80"), {"\xcf\xf0\xe8\xe2\xe5\xf2", "\xff\x80"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitTextLines(c.data), c.lines) << c.name;
}

// The checks on the folder's entries count on it holding nothing but what the test itself put
// there.
class TextFileTest : public test::TempFolderTest {};

TEST_F(TextFileTest, LoadReadsEveryKindOfLineEndAlike) {
    const Lines expected{"/music/a.mp3", "b.wav", "/music/c.mid"};
    const QByteArray files[] = {
        Bytes("/music/a.mp3\r\nb.wav\r\n/music/c.mid\r\n"),
        Bytes("/music/a.mp3\nb.wav\n/music/c.mid\n"),
        Bytes("/music/a.mp3\rb.wav\r/music/c.mid\r"),
        Bytes("/music/a.mp3\nb.wav\r/music/c.mid"),  // mixed, no final break
    };
    for (const QByteArray& data : files) {
        WriteBytes(Path("list.pls"), data);
        EXPECT_EQ(LoadTextLines(Path("list.pls")), expected) << data.toStdString();
    }
}

TEST_F(TextFileTest, LoadOfEdgeFiles) {
    WriteBytes(Path("empty.pls"), "");
    EXPECT_TRUE(LoadTextLines(Path("empty.pls")).empty());

    WriteBytes(Path("hole.pls"), Bytes("a\r\n\r\nb\r\n"));
    EXPECT_EQ(LoadTextLines(Path("hole.pls")), (Lines{"a", "", "b"}));

    // The NUL ends the text, not just its line: "bb" is kept as a last line without a break, while
    // "junk" and the later "c" are both dropped.
    WriteBytes(Path("nul.pls"), Bytes("a\r\nbb\0junk\r\nc\r\n"));
    EXPECT_EQ(LoadTextLines(Path("nul.pls")), (Lines{"a", "bb"}));

    WriteBytes(Path("bom.pls"), Bytes("\xef\xbb\xbf/m/x.mp3\r\n"));
    const Lines bom = LoadTextLines(Path("bom.pls"));
    // ASSERT leaves the test here on a wrong count, so bom[0] is never read from an empty list.
    ASSERT_EQ(bom.size(), 1u);
    EXPECT_EQ(bom[0], Bytes("\xef\xbb\xbf/m/x.mp3"));
}

TEST_F(TextFileTest, SkinCatalogueLinesStayAsWritten) {
    WriteBytes(Path("skins.txt"), Bytes("default\r\n  blue  \r\n\r\nзелёный\ndark"));
    EXPECT_EQ(LoadTextLines(Path("skins.txt")),
              (Lines{"default", "  blue  ", "", "зелёный", "dark"}));
}

TEST_F(TextFileTest, LoadFailuresNameThePathAndTheSystemReason) {
    const QString missing = Path("missing.pls");
    EXPECT_EQ(MessageOf([&] { LoadTextLines(missing); }),
              CannotOpenFileMessage(missing, SystemErrorText(ENOENT)));

    // On Linux a folder can be opened for reading and it is the read that fails with EISDIR, yet
    // the expected text is still the one for a file that cannot be opened.
    EXPECT_EQ(MessageOf([&] { LoadTextLines(dir_.path()); }),
              CannotOpenFileMessage(dir_.path(), SystemErrorText(EISDIR)));

    EXPECT_EQ(MessageOf([&] { LoadTextLines(QString()); }),
              CannotOpenFileMessage(QString(), SystemErrorText(ENOENT)));
}

TEST_F(TextFileTest, LoadOfAFifoWithoutWriterDoesNotHang) {
    const QString fifo = Path("pipe");
    // A plain blocking open of a FIFO for reading waits until a writer appears. There is no
    // timeout here, so a load that waits would stall the whole run rather than report a failure.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(LoadTextLines(fifo).empty());
}

TEST_F(TextFileTest, NonAsciiPathsWork) {
    const QString path = Path("плейлист.pls");
    SaveTextLines(path, {"/музыка/песня.mp3"});
    EXPECT_EQ(ReadBytes(path), QByteArray("/музыка/песня.mp3\r\n"));
    EXPECT_EQ(LoadTextLines(path), (Lines{"/музыка/песня.mp3"}));
}

TEST_F(TextFileTest, SaveWritesCrLfAfterEveryLine) {
    SaveTextLines(Path("two.pls"), {"/music/a.mp3", "b.wav"});
    EXPECT_EQ(ReadBytes(Path("two.pls")), QByteArray("/music/a.mp3\r\nb.wav\r\n"));

    // The last empty line survives the round trip only because every line gets its own break:
    // three lines give three CR LF pairs, and the final pair reads back as "".
    SaveTextLines(Path("blank.pls"), {"", "x", ""});
    EXPECT_EQ(ReadBytes(Path("blank.pls")), QByteArray("\r\nx\r\n\r\n"));
    EXPECT_EQ(LoadTextLines(Path("blank.pls")), (Lines{"", "x", ""}));
}

TEST_F(TextFileTest, SaveOfNoLinesIsAnEmptyFile) {
    SaveTextLines(Path("none.pls"), {});
    QFileInfo info(Path("none.pls"));
    // QFileInfo reports size 0 for a file that does not exist too, so the size proves something
    // only after this check.
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 0);
}

TEST_F(TextFileTest, SaveReplacesTheWholeOldContent) {
    // The old content is far longer than the 3 new bytes, so a save that overwrote without
    // truncating would leave a visible tail.
    WriteBytes(Path("old.pls"), QByteArray(5000, 'z'));
    SaveTextLines(Path("old.pls"), {"a"});
    EXPECT_EQ(ReadBytes(Path("old.pls")), QByteArray("a\r\n"));
    EXPECT_EQ(Entries(dir_.path()), QStringList{"old.pls"});  // no temporary left
}

TEST_F(TextFileTest, EveryByteButTheBreaksRoundTrips) {
    QByteArray all;
    // Starts at 1 because a NUL would end the text on loading; without CR and LF, 253 byte values
    // remain.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all.append(static_cast<char>(b));
    const Lines lines{all, Bytes("\xef\xbb\xbf"), Bytes("\xc3\x28 invalid utf-8"), ""};
    SaveTextLines(Path("bytes.pls"), lines);
    EXPECT_EQ(LoadTextLines(Path("bytes.pls")), lines);
}

TEST_F(TextFileTest, SaveIntoAMissingFolderFailsAndWritesNothing) {
    const QString path = Path("nope/list.pls");
    EXPECT_EQ(MessageOf([&] { SaveTextLines(path, {"a"}); }),
              CannotCreateFileMessage(path, SystemErrorText(ENOENT)));
    EXPECT_FALSE(QFileInfo::exists(Path("nope")));
    EXPECT_TRUE(Entries(dir_.path()).isEmpty());
}

TEST_F(TextFileTest, SaveBelowAFileFails) {
    WriteBytes(Path("plain"), "keep");
    const QString path = Path("plain/list.pls");
    EXPECT_EQ(MessageOf([&] { SaveTextLines(path, {"a"}); }),
              CannotCreateFileMessage(path, SystemErrorText(ENOTDIR)));
    EXPECT_EQ(ReadBytes(Path("plain")), QByteArray("keep"));
}

TEST_F(TextFileTest, SaveOverAFolderLeavesTheFolderAndNoTemporary) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("target.pls"));
    // The file inside shows that the folder was left alone; an empty one could be removed and made
    // again unnoticed.
    WriteBytes(Path("target.pls/inside"), "x");
    const QString path = Path("target.pls");
    EXPECT_EQ(MessageOf([&] { SaveTextLines(path, {"a"}); }),
              CannotCreateFileMessage(path, SystemErrorText(EISDIR)));
    EXPECT_EQ(ReadBytes(Path("target.pls/inside")), QByteArray("x"));
    EXPECT_EQ(Entries(dir_.path()), QStringList{"target.pls"});
}

TEST_F(TextFileTest, ASaveThatFailsPartWayLeavesTheOldFileWhole) {
    const QString path = Path("state.pls");
    const QByteArray old("459\r\n113\r\n1\r\n");
    WriteBytes(path, old);

    // A file size limit stops every writer, root included, in the middle of the write.
    const Lines big(2000, QByteArray(100, 'q'));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ kills the process. With the signal ignored, the write that
    // crosses the limit fails with EFBIG instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The data is 2000 lines of 102 bytes with their breaks, 204000 bytes, so the save must cross
    // this limit. Only the soft limit is lowered, which lets the process raise it again without
    // privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The message is only stored here. The limit covers every file this process writes, so it and
    // the signal handler are put back before any check can leave the test or print.
    const QString message = MessageOf([&] { SaveTextLines(path, big); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(message, CannotCreateFileMessage(path, SystemErrorText(EFBIG)));
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(Entries(dir_.path()), QStringList{"state.pls"});
}

TEST_F(TextFileTest, SaveKeepsTheModeOfTheFileItReplaces) {
    const QString path = Path("mode.pls");
    WriteBytes(path, "old");
    // 0640 differs both from the 0644 a new file gets under umask 022 and from a temporary's 0600,
    // so neither can pass for the kept mode.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    SaveTextLines(path, {"new"});
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A new file gets the usual mode under the umask, not a private temporary's 0600.
    const mode_t mask = ::umask(022);
    // With the umask held at 022 the expected mode is 0666 & ~022 = 0644, whatever umask the tests
    // were started with.
    SaveTextLines(Path("fresh.pls"), {"x"});
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(Path("fresh.pls")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(TextFileTest, SaveWritesThroughASymbolicLink) {
    const QString real = Path("real.pls");
    const QString link = Path("link.pls");
    WriteBytes(real, "old");
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);
    // Renaming a finished temporary onto the link's own path would replace the link with a regular
    // file and leave the target old, hence the checks on both.
    SaveTextLines(link, {"new"});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(real), QByteArray("new\r\n"));
}

// Root ignores permission bits, so as root the save runs in a child that has
// become an ordinary user first.
TEST_F(TextFileTest, ReadOnlyFileIsNotReplaced) {
    const QString path = Path("ro.pls");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // The folder stays writable: only the file's own bits may stop the save.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0777), 0);
    const QString expected = CannotCreateFileMessage(path, SystemErrorText(EACCES));

    if (::geteuid() != 0) {
        EXPECT_EQ(MessageOf([&] { SaveTextLines(path, {"new"}); }), expected);
    } else {
        // Check failures recorded in the child would not reach the parent, so the result travels
        // as the exit status: 0 for the expected message, 1 for no error, 2 for another message, 3
        // if the user could not be changed.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, since after setuid the process no longer has the right to
            // change it. Leaving by _exit keeps the child from running the cleanup that belongs to
            // the parent.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            const QString message = MessageOf([&] { SaveTextLines(path, {"new"}); });
            ::_exit(message == expected ? 0 : message.isEmpty() ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The exit status has a meaning only if the child ended by itself and not by a signal.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop root";
        EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 1 ? "saved over a read-only file"
                                                                         : "another message");
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("old"));
    EXPECT_EQ(Entries(dir_.path()), QStringList{"ro.pls"});
}

// Random lines with random breaks: splitting gives the lines back, and so does a
// save followed by a load.
TEST_F(TextFileTest, RandomRoundTrips) {
    // The fixed seed makes a failing round come up again on the next run with the same standard
    // library.
    std::mt19937 rng(20240531);
    std::uniform_int_distribution<int> lineCount(0, 12), lineLength(0, 9), byte(1, 255), pick(0, 2);
    const char* breaks[] = {"\r\n", "\n", "\r"};
    for (int round = 0; round < 500; ++round) {
        Lines lines(static_cast<size_t>(lineCount(rng)));
        QByteArray joined;
        bool lastWasCr = false;
        for (QByteArray& line : lines) {
            // n falls only when a byte is accepted, so skipped CR and LF values do not shorten the
            // line.
            for (int n = lineLength(rng); n > 0;) {
                const char c = static_cast<char>(byte(rng));
                if (c == '\r' || c == '\n') continue;
                line.append(c);
                --n;
            }
            joined.append(line);
            // The index picks CR LF, LF or CR. Lines "a" and "" with CR then LF would join to
            // "a\r\n", which splits into "a" alone; with CR in place of LF, "a\r\r" gives both
            // lines back. CR LF needs no such change, as "a\r\r\n" already splits into two.
            int b = pick(rng);
            // CR, an empty line, LF would read as one CR LF break.
            if (lastWasCr && line.isEmpty() && b == 1) b = 2;
            joined.append(breaks[b]);
            lastWasCr = b == 2;
        }
        ASSERT_EQ(SplitTextLines(joined), lines) << "round " << round;

        // The same name is used in every round, so each save after the first replaces an older
        // file, often a longer one.
        SaveTextLines(Path("r.pls"), lines);
        ASSERT_EQ(LoadTextLines(Path("r.pls")), lines) << "round " << round;
    }
}

}  // namespace
}  // namespace ksr
