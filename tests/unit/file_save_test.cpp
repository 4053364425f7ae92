// Saves keep the user's files: links written through, hard links, owners and permissions kept,
// a folder that takes no new file written in place, and every failure reported. A save killed
// half-way leaves the old file whole, and what it left behind goes at the next save.
#include "platform/errors.h"
#include "platform/text_lines.h"
#include "support/killed_saves.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ksr {
namespace {

// Serves as both user id and group id: the identity the forked child takes on, and the foreign
// owner that files are given to.
constexpr uid_t kNobody = 65534;

using test::Entries;
using test::ReadBytes;
using test::WriteBytes;

// lstat describes a link itself and does not follow it.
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
    // Without root the permissions already count, so the save can run in this process.
    if (::geteuid() != 0) return SaveMessage(path, lines);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return QStringLiteral("<no pipe>");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group goes first: once setuid has given up root, setgid would be refused. The child
        // leaves by _exit on every path, so it neither returns into the test nor runs the exit
        // handlers inherited from the parent.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
        // An exception cannot cross to the parent process, so its message travels through the pipe
        // as UTF-8; no bytes at all means that the save raised nothing.
        const QByteArray message = SaveMessage(path, lines).toUtf8();
        if (::write(pipeFds[1], message.constData(), static_cast<size_t>(message.size())) < 0) ::_exit(4);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray message;
    char buffer[512];
    // The loop ends when the last write end is closed, which is why the parent closes its own copy
    // first. Reading before waitpid also keeps a child with a long message from blocking on a full
    // pipe.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that died early also sends an empty message, so the exit status is checked before
    // silence is taken as success.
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

// A link to itself gives ELOOP, and one into a folder that does not exist gives ENOENT. The
// message names the link the caller passed, not the target.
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
    // A save that replaced the target would have left a regular file here, which is possible when
    // the test runs as root.
    EXPECT_TRUE(S_ISCHR(Stat(QStringLiteral("/dev/null")).st_mode));
}

std::vector<QByteArray> List(int entries, char tag) {
    std::vector<QByteArray> lines;
    for (int i = 0; i < entries; ++i) lines.push_back("/home/user/Music/" + QByteArray(1, tag) + QByteArray::number(i) + ".mp3");
    return lines;
}

TEST_F(FileSaveTest, WhatASaveKilledHalfWayLeftGoesAtTheNextSave) {
    const std::vector<QByteArray> old = List(10, 'o');
    SaveMessage(Path("list.pls"), old);
    // The kernel ends the child at its first byte written: the new content is half in its temporary.
    ASSERT_EQ(test::SaveEndedByTheFileSizeLimit(Path("list.pls"), List(2000, 'n')), SIGXFSZ);
    EXPECT_EQ(ReadBytes(Path("list.pls")), test::SavedBytes(old));
    ASSERT_EQ(test::EntriesBut(dir_.path(), "list.pls").size(), 1) << "the killed save left nothing to find";

    EXPECT_EQ(SaveMessage(Path("list.pls"), {"new"}), QString());
    EXPECT_EQ(ReadBytes(Path("list.pls")), QByteArray("new\r\n"));
    EXPECT_EQ(Entries(dir_.path()), QStringList{"list.pls"});
}

// Real kills at random moments of a child that saves over and over: each time the file is one of
// the lists whole, and the next save leaves nothing of the killed one.
TEST_F(FileSaveTest, SavesKilledAtRandomMomentsLeaveTheFileWholeAndNothingAfterTheNextSave) {
    const std::vector<QByteArray> old = List(10, 'o'), first = List(20000, 'a'), second = List(15000, 'b');
    const QByteArray whole[] = {test::SavedBytes(old), test::SavedBytes(first), test::SavedBytes(second)};
    SaveMessage(Path("list.pls"), old);
    std::mt19937 random(20270101);
    int leftBehind = 0;
    for (int round = 0; round < 30; ++round) {
        {
            test::SavingChild child(Path("list.pls"), first, second);
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(2000, 30000)(random)));
            child.Signal(SIGKILL);
            ASSERT_EQ(child.Wait(), 128 + SIGKILL);
        }
        const QByteArray now = ReadBytes(Path("list.pls"));
        EXPECT_TRUE(now == whole[0] || now == whole[1] || now == whole[2]) << "round " << round << ": " << now.size() << " bytes";
        if (!test::EntriesBut(dir_.path(), "list.pls").isEmpty()) ++leftBehind;
        ASSERT_EQ(SaveMessage(Path("list.pls"), old), QString());
        EXPECT_EQ(Entries(dir_.path()), QStringList{"list.pls"}) << "round " << round;
    }
    // Else no kill came during a save, and the rounds showed nothing.
    EXPECT_GT(leftBehind, 0);
}

// A save of another instance that is still running keeps its temporary, and ends well.
TEST_F(FileSaveTest, ASaveStillRunningElsewhereKeepsItsTemporary) {
    const std::vector<QByteArray> first = List(20000, 'a'), second = List(15000, 'b');
    test::SavingChild child(Path("list.pls"), first, second, 400);
    // Stopped where its temporary exists: mid-save.
    QStringList caught;
    // Bounded by time, not tries: a loaded machine may take long to start the child's saves.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (caught.isEmpty() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (test::EntriesBut(dir_.path(), "list.pls").isEmpty()) continue;
        ASSERT_TRUE(child.Stop());
        caught = test::EntriesBut(dir_.path(), "list.pls");
        if (caught.isEmpty()) child.Signal(SIGCONT);
    }
    ASSERT_FALSE(caught.isEmpty()) << "the child was never caught in a save";
    EXPECT_EQ(SaveMessage(Path("list.pls"), {"mine"}), QString());
    EXPECT_EQ(test::EntriesBut(dir_.path(), "list.pls"), caught);
    child.Signal(SIGCONT);
    EXPECT_EQ(child.Wait(), 0) << "a save of the child failed";
    EXPECT_EQ(ReadBytes(Path("list.pls")), test::SavedBytes(second));
    EXPECT_EQ(Entries(dir_.path()), QStringList{"list.pls"});
}

// The name of a temporary like `like`, with another token.
QString Twin(const QString& like, int token) {
    const int digits = 16, at = int(like.size()) - 4 - digits;  // ".<stem>.<mark><token>.tmp"
    return like.left(at) + QStringLiteral("%1").arg(token, digits, 16, QLatin1Char('0')) + like.mid(at + digits);
}

// Only what a killed save of this file left goes: names like it, or files under the very name a
// temporary takes that are not plain files of this user with one link, stay.
TEST_F(FileSaveTest, TheNextSaveLeavesWhatIsNotAKilledSaveOfItsFile) {
    ASSERT_EQ(test::SaveEndedByTheFileSizeLimit(Path("list.pls"), List(100, 'n')), SIGXFSZ);
    const QStringList stale = test::EntriesBut(dir_.path(), "list.pls");
    ASSERT_EQ(stale.size(), 1);
    const QString like = stale[0];
    const QStringList users = {"list.pls.tmp", ".list.pls.tmp", "list.pls~", like.mid(1),
                               QString(like).replace(".tmp", ".TMP"), QString(like).insert(like.size() - 4, '0'),
                               Twin(like, 0xabc).replace("abc", "ABC"),
                               // another file's: its own next save decides
                               Twin(like, 1).replace("list.pls", "other.pls")};
    for (const QString& name : users) WriteBytes(Path(name), "user's");
    WriteBytes(Path("elsewhere"), "x");
    ASSERT_EQ(::link(QFile::encodeName(Path("elsewhere")).constData(), QFile::encodeName(Path(Twin(like, 2))).constData()), 0);
    Link("elsewhere", Path(Twin(like, 3)));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(Twin(like, 4)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(Twin(like, 5))).constData(), 0666), 0);
    if (::geteuid() == 0) {
        WriteBytes(Path(Twin(like, 6)), "user's");
        ASSERT_EQ(::chown(QFile::encodeName(Path(Twin(like, 6))).constData(), kNobody, kNobody), 0);
    }

    QStringList expected = Entries(dir_.path());
    expected.removeAll(like);
    expected << "list.pls";
    expected.sort();
    EXPECT_EQ(SaveMessage(Path("list.pls"), {"new"}), QString());
    QStringList after = Entries(dir_.path());
    after.sort();
    EXPECT_EQ(after.join(' ').toStdString(), expected.join(' ').toStdString());
    for (const QString& name : users) EXPECT_EQ(ReadBytes(Path(name)), QByteArray("user's")) << name.toStdString();
    EXPECT_EQ(ReadBytes(Path("elsewhere")), QByteArray("x"));
}

}  // namespace
}  // namespace ksr
