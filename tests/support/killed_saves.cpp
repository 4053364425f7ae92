/*
 * Forks children that save a text file, so a test can end a save partway and look at what is left
 * on disk. One way lets the file size limit's signal end a single save; the other keeps a child
 * saving while the test stops, signals or awaits it. Two helpers give the bytes a finished save
 * should hold and whatever else lies in the folder.
 */
#include "support/killed_saves.h"

#include <QDir>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/text_lines.h"

namespace ksr::test {

namespace {

// In the child: no core file of a kill, and it dies with the test.
void BecomeChild() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
}

bool Save(const QString& path, const std::vector<QByteArray>& lines) {
    try {
        SaveTextLines(path, lines);
    } catch (const KsrError&) {
        return false;
    }
    return true;
}

// Folds both endings into one number, as a shell does: killed by SIGKILL (9) gives 137, a plain
// exit its own code.
int StatusOf(int status) {
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int SaveEndedByTheFileSizeLimit(const QString& path, const std::vector<QByteArray>& lines, long limit) {
    const pid_t child = ::fork();
    if (child == 0) {
        BecomeChild();
        // An ignored SIGXFSZ would be inherited across the fork, and the write would then fail
        // instead of ending the child.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{rlim_t(limit), rlim_t(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(3);
        ::_exit(Save(path, lines) ? 0 : 1);
    }
    if (child < 0) return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

SavingChild::SavingChild(const QString& path, std::vector<QByteArray> first, std::vector<QByteArray> second,
                         int saves) {
    pid_ = ::fork();
    if (pid_ == 0) {
        BecomeChild();
        bool allSaved = true;
        // Save stands before the &&, so a failed save does not end the loop; with saves at 0 it
        // runs until a signal.
        for (int i = 0; saves == 0 || i < saves; ++i) allSaved = Save(path, i % 2 ? second : first) && allSaved;
        ::_exit(allSaved ? 0 : 1);
    }
}

SavingChild::~SavingChild() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

void SavingChild::Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
}

bool SavingChild::Stop() {
    if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WUNTRACED) != pid_) return false;
    if (WIFSTOPPED(status)) return true;
    // It ended before it could stop and is now reaped: the status is kept for Wait, and the pid,
    // which may be reused, is dropped.
    ended_ = StatusOf(status);
    pid_ = -1;
    return false;
}

int SavingChild::Wait() {
    if (pid_ <= 0) return ended_;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return StatusOf(status);
}

QByteArray SavedBytes(const std::vector<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines) bytes += line + "\r\n";
    return bytes;
}

QStringList EntriesBut(const QString& folder, const QString& except) {
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.removeAll(except);
    return entries;
}

}  // namespace ksr::test
