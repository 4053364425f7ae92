#pragma once
// The command line: options, and the arguments turned into absolute local paths in the
// launching process, so that a hand-over to a running player means the same files.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "desktop/reports.h"

namespace ksr {

struct CommandLine {
    int exitCode = -1;        // >= 0: print and leave with this status, no window
    QString standardOutput;   // what --help or --version print
    QString standardError;    // the reason and the usage for a wrong option
    bool enqueue = false;
    bool newInstance = false;
    bool fresh = false;       // an empty playlist; the kept one is neither read nor written
    std::vector<QByteArray> arguments;  // as given, byte for byte
};

// argv as the process got it (the program's name first).
CommandLine ParseCommandLine(const std::vector<QByteArray>& argv);

struct ResolvedArguments {
    QList<QByteArray> paths;  // absolute local paths that exist
    QStringList reports;      // one per argument refused
};

// file:// URIs become paths by Qt's conversion, relative paths join currentFolder; anything
// else with a scheme is refused, so nothing is ever fetched.
ResolvedArguments ResolveArguments(const std::vector<QByteArray>& arguments, const QByteArray& currentFolder);

}  // namespace ksr
