#pragma once
// Saves ended half-way, as a kill at the wrong moment ends them: in a child process of the test,
// through the program's own save of text lines.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <vector>

namespace ksr::test {

// Saves lines to path in a child whose file size limit is `limit` bytes: the kernel ends it with
// SIGXFSZ at its first write beyond that, so the save stops there every time. The signal that
// ended the child, or 0 when the save ran to its end.
int SaveEndedByTheFileSizeLimit(const QString& path, const std::vector<QByteArray>& lines, long limit = 1);

// A child that saves one of two lists to path, in turn, `saves` times (0: until it is killed). It
// exits 0 when every save worked.
class SavingChild {
public:
    SavingChild(const QString& path, std::vector<QByteArray> first, std::vector<QByteArray> second, int saves = 0);
    ~SavingChild();
    SavingChild(const SavingChild&) = delete;
    SavingChild& operator=(const SavingChild&) = delete;
    void Signal(int signal) const;
    // Stops it and waits until it is stopped; false when it had ended.
    bool Stop();
    // Waits for the child's end: its exit status, or 128 + the signal that ended it.
    int Wait();

private:
    pid_t pid_ = -1;
    int ended_ = -1;  // the status of a child that ended while being stopped
};

// The whole content a save of lines gives.
QByteArray SavedBytes(const std::vector<QByteArray>& lines);

// Every entry of folder, hidden ones too, but `except`.
QStringList EntriesBut(const QString& folder, const QString& except);

}  // namespace ksr::test
