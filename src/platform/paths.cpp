#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace ksr {
namespace {
QString& OverrideDirectory() {
    static QString dir;
    return dir;
}
}  // namespace

QString ProgramDirectory() {
    if (!OverrideDirectory().isEmpty()) return OverrideDirectory();
    static const QString dir = [] {
        QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        QString d = QFileInfo(exe).absolutePath();
        if (!d.endsWith('/')) d += '/';
        // Installed, the skins are in the prefix's share folder; found from the program's own
        // place, so a relocated prefix works too.
        const QString installed = QDir::cleanPath(d + QStringLiteral("../share/ksr3.1")) + '/';
        if (!QFileInfo::exists(d + QStringLiteral("Bin/skins")) && QFileInfo::exists(installed + QStringLiteral("Bin/skins")))
            return installed;
        return d;
    }();
    return dir;
}

void SetProgramDirectoryForTesting(const QString& directory) {
    QString d = directory;
    if (!d.isEmpty() && !d.endsWith('/')) d += '/';
    OverrideDirectory() = d;
}

QString WindowStateFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/ksr3.1/load_ksr.dll");
}

}  // namespace ksr
