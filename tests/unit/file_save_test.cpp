// Saves keep the user's files: links written through, hard links, owners and permissions kept,
// a folder that takes no new file written in place, and every failure reported.
#include "platform/errors.h"
#include "platform/text_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ksr {
namespace {

constexpr uid_t kNobody = 65534;

using test::Entries;
using test::ReadBytes;
using test::WriteBytes;

struct stat Stat(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

void Link(const char* target, const QString& link) {
    ASSERT_EQ(::symlink(target, QFile::encodeName(link).constData()), 0) << link.toStdString();
}

// What the save raised, "" when it did not.
QString SaveMessage(const QString& path, const std::vector<QByteArray>& lines) {
    try {
        SaveTextLines(path, lines);
    } catch (const KsrError& e) {
        return e.message();
    }
    return QString();
}

// Root may write anywhere, so the save runs as an ordinary user where permissions must count.
QString SaveAsOrdinaryUser(const QString& path, const std::vector<QByteArray>& lines) {
    if (::geteuid() != 0) return SaveMessage(path, lines);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return QStringLiteral("<no pipe>");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
        const QByteArray message = SaveMessage(path, lines).toUtf8();
        if (::write(pipeFds[1], message.constData(), static_cast<size_t>(message.size())) < 0) ::_exit(4);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray message;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return QStringLiteral("<child failed>");
    return QString::fromUtf8(message);
}

class FileSaveTest : public test::TempFolderTest {};

TEST_F(FileSaveTest, ADanglingLinkGetsItsFileAndStaysALink) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("lists"));
    Link("lists/real.pls", Path("link.pls"));
    EXPECT_EQ(SaveMessage(Path("link.pls"), {"/m/a.mp3"}), QString());
    EXPECT_TRUE(QFileInfo(Path("link.pls")).isSymLink());
    EXPECT_EQ(ReadBytes(Path("lists/real.pls")), QByteArray("/m/a.mp3\r\n"));
    EXPECT_EQ(Entries(Path("lists")), QStringList{"real.pls"});
    EXPECT_EQ(Entries(dir_.path()), (QStringList{"link.pls", "lists"}));
}

TEST_F(FileSaveTest, AChainOfLinksWritesTheLastFile) {
    WriteBytes(Path("c.pls"), "old");
    Link("b.pls", Path("a.pls"));
    Link(QFile::encodeName(Path("c.pls")).constData(), Path("b.pls"));
    EXPECT_EQ(SaveMessage(Path("a.pls"), {"new"}), QString());
    EXPECT_TRUE(QFileInfo(Path("a.pls")).isSymLink());
    EXPECT_TRUE(QFileInfo(Path("b.pls")).isSymLink());
    EXPECT_EQ(ReadBytes(Path("c.pls")), QByteArray("new\r\n"));
}

TEST_F(FileSaveTest, LinksThatLeadNowhereAreReportedAndChangeNothing) {
    struct Case {
        const char* name;
        const char* target;
        int error;
    };
    const Case cases[] = {
        {"loop.pls", "loop.pls", ELOOP},
        {"away.pls", "missing/x.pls", ENOENT},
    };
    for (const Case& c : cases) {
        const QString link = Path(QString::fromUtf8(c.name));
        Link(c.target, link);
        EXPECT_EQ(SaveMessage(link, {"a"}), CannotCreateFileMessage(link, SystemErrorText(c.error))) << c.name;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.name;
    }
    EXPECT_EQ(Entries(dir_.path()), (QStringList{"away.pls", "loop.pls"}));
}

TEST_F(FileSaveTest, AHardLinkedFileKeepsItsLinks) {
    WriteBytes(Path("one.pls"), "old");
    ASSERT_EQ(::link(QFile::encodeName(Path("one.pls")).constData(), QFile::encodeName(Path("two.pls")).constData()), 0);
    const ino_t inode = Stat(Path("one.pls")).st_ino;
    EXPECT_EQ(SaveMessage(Path("two.pls"), {"/m/a.mp3", "b.wav"}), QString());
    EXPECT_EQ(ReadBytes(Path("one.pls")), QByteArray("/m/a.mp3\r\nb.wav\r\n"));
    EXPECT_EQ(ReadBytes(Path("two.pls")), QByteArray("/m/a.mp3\r\nb.wav\r\n"));
    EXPECT_EQ(Stat(Path("two.pls")).st_ino, inode);
    EXPECT_EQ(Stat(Path("two.pls")).st_nlink, 2u);
    EXPECT_EQ(Entries(dir_.path()), (QStringList{"one.pls", "two.pls"}));

    // Shorter content leaves nothing of the longer old one behind.
    EXPECT_EQ(SaveMessage(Path("one.pls"), {"x"}), QString());
    EXPECT_EQ(ReadBytes(Path("two.pls")), QByteArray("x\r\n"));
}

TEST_F(FileSaveTest, AHardLinkedFileThatCannotTakeTheContentStaysWhole) {
    const QByteArray old(3000, 'o');
    WriteBytes(Path("one.pls"), old);
    ASSERT_EQ(::link(QFile::encodeName(Path("one.pls")).constData(), QFile::encodeName(Path("two.pls")).constData()), 0);
    // A file size limit stops every writer, root included.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = SaveMessage(Path("two.pls"), std::vector<QByteArray>(100, QByteArray(60, 'n')));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(message, CannotCreateFileMessage(Path("two.pls"), SystemErrorText(EFBIG)));
    EXPECT_EQ(ReadBytes(Path("one.pls")), old);
    EXPECT_EQ(Stat(Path("two.pls")).st_nlink, 2u);
    EXPECT_EQ(Entries(dir_.path()), (QStringList{"one.pls", "two.pls"}));
}

TEST_F(FileSaveTest, AFileOfAnotherOwnerKeepsItsOwnerAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    const QByteArray path = QFile::encodeName(Path("theirs.pls"));
    WriteBytes(Path("theirs.pls"), "old");
    ASSERT_EQ(::chown(path.constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(path.constData(), 0664), 0);
    const ino_t inode = Stat(Path("theirs.pls")).st_ino;
    EXPECT_EQ(SaveMessage(Path("theirs.pls"), {"new"}), QString());
    const struct stat st = Stat(Path("theirs.pls"));
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(ReadBytes(Path("theirs.pls")), QByteArray("new\r\n"));
    EXPECT_EQ(Entries(dir_.path()), QStringList{"theirs.pls"});
}

// A folder where no new file may be made: its writable file is written in place; a new file
// there still fails.
TEST_F(FileSaveTest, AFolderThatTakesNoNewFileHasItsFileWrittenInPlace) {
    const QString folder = Path("ro");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("ro"));
    const QString name = QStringLiteral("list-%1.pls").arg(::getpid());
    const QString file = folder + '/' + name;
    WriteBytes(file, QByteArray(500, 'o'));
    if (::geteuid() == 0) {
        // The folder stays root's; the file is the ordinary user's.
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    EXPECT_EQ(SaveAsOrdinaryUser(file, {"/m/a.mp3"}), QString());
    EXPECT_EQ(ReadBytes(file), QByteArray("/m/a.mp3\r\n"));
    EXPECT_EQ(Entries(folder), QStringList{name});
    // The safe copy made elsewhere is gone again.
    for (const QString& left : Entries(QDir::tempPath())) EXPECT_FALSE(left.contains(name)) << left.toStdString();

    const QString fresh = folder + QStringLiteral("/new.pls");
    EXPECT_EQ(SaveAsOrdinaryUser(fresh, {"x"}), CannotCreateFileMessage(fresh, SystemErrorText(EACCES)));
    EXPECT_EQ(Entries(folder), QStringList{name});
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST_F(FileSaveTest, APipeOrADeviceIsNotWritten) {
    const QByteArray fifo = QFile::encodeName(Path("pipe.pls"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0666), 0);
    // With no reader a write would wait for ever; the save refuses at once.
    EXPECT_EQ(SaveMessage(Path("pipe.pls"), {"a"}), CannotCreateFileMessage(Path("pipe.pls"), SystemErrorText(EINVAL)));
    EXPECT_TRUE(S_ISFIFO(Stat(Path("pipe.pls")).st_mode));
    Link("/dev/null", Path("null.pls"));
    EXPECT_EQ(SaveMessage(Path("null.pls"), {"a"}), CannotCreateFileMessage(Path("null.pls"), SystemErrorText(EINVAL)));
    EXPECT_TRUE(S_ISCHR(Stat(QStringLiteral("/dev/null")).st_mode));
}

}  // namespace
}  // namespace ksr
