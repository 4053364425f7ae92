#include "platform/file_system.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace ksr {
namespace {

bool IsHidden(const char* name) { return name[0] == '.'; }

// Entries of a folder for which keep(full path, stat) holds; hidden ones never.
template <class Keep>
std::vector<QByteArray> ListFolder(const QByteArray& folder, Keep keep) {
    std::vector<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsHidden(entry->d_name)) continue;
        const QByteArray name(entry->d_name);
        struct stat st;
        // Follows symbolic links: a link to a file lists as that file; a dangling one not at all.
        if (::stat(JoinPath(folder, name).constData(), &st) != 0) continue;
        if (keep(name, st)) names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Sorted by the names as the locale decodes them, without regard to case; equal names keep a
// fixed order by their bytes.
void SortWithoutCase(std::vector<QByteArray>& names) {
    std::vector<std::pair<QString, QByteArray>> keyed;
    keyed.reserve(names.size());
    for (QByteArray& n : names) keyed.emplace_back(QFile::decodeName(n), std::move(n));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    names.clear();
    for (auto& k : keyed) names.push_back(std::move(k.second));
}

// "*" any run, "?" any one character; the rest literally.
bool Glob(const QString& pattern, const QString& text) {
    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        // A "*" in the pattern is a wildcard even where the name holds a "*" of its own.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

[[noreturn]] void ThrowIoError(int err) { throw KsrError(QStringLiteral("I/O error %1").arg(err)); }

std::optional<std::vector<QByteArray>>& DeclaredDrives() {
    static std::optional<std::vector<QByteArray>> drives;
    return drives;
}

}  // namespace

QByteArray CurrentDirectory() {
    if (char* cwd = ::getcwd(nullptr, 0)) {
        QByteArray dir(cwd);
        std::free(cwd);
        return dir;
    }
    return {};
}

QByteArray CleanFolder(const QByteArray& folder) {
    QByteArray path = folder;
    if (!path.startsWith('/')) {
        QByteArray cwd = CurrentDirectory();
        if (cwd.isEmpty()) cwd = "/";
        path = cwd + '/' + path;
    }
    std::vector<QByteArray> parts;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    QByteArray clean;
    for (const QByteArray& part : parts) clean += '/' + part;
    return clean.isEmpty() ? QByteArray("/") : clean;
}

QByteArray JoinPath(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray ExtractName(const QByteArray& path) {
    // No "/" gives -1 + 1 = 0: a bare file name (the folder browser stores those) comes back whole.
    return path.mid(path.lastIndexOf('/') + 1);
}

std::vector<QByteArray> Subfolders(const QByteArray& folder) {
    std::vector<QByteArray> names =
        ListFolder(folder, [](const QByteArray&, const struct stat& st) { return S_ISDIR(st.st_mode); });
    SortWithoutCase(names);
    return names;
}


std::vector<QByteArray> MountedDrives() {
    if (DeclaredDrives()) return *DeclaredDrives();
    std::vector<QByteArray> drives;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady()) continue;
        // A file bound over another (a container's /etc/hosts) is a mount but holds no files.
        if (!QFileInfo(s.rootPath()).isDir()) continue;
        drives.push_back(QFile::encodeName(s.rootPath()));
    }
    std::sort(drives.begin(), drives.end());
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}

void SetDrivesForTesting(std::optional<std::vector<QByteArray>> drives) { DeclaredDrives() = std::move(drives); }

QByteArray DriveOfFolder(const QByteArray& folder) {
    // By the path as walked: the folder list shows the way down from this root.
    const QByteArray clean = CleanFolder(folder);
    QByteArray best = "/";
    for (const QByteArray& d : MountedDrives()) {
        if (d.size() <= best.size()) continue;
        if (clean == d || clean.startsWith(d.endsWith('/') ? d : d + '/')) best = d;
    }
    return best;
}

void EnterFolder(const QByteArray& folder) {
    if (folder.isEmpty()) ThrowIoError(ENOENT);
    if (::chdir(folder.constData()) != 0) ThrowIoError(errno);
}

bool MatchesMask(const QByteArray& name, const QString& mask) {
    const QString folded = QFile::decodeName(name).toCaseFolded();
    for (const QString& pattern : mask.split(';', Qt::SkipEmptyParts)) {
        const QString p = pattern.trimmed().toCaseFolded();
        if (!p.isEmpty() && Glob(p, folded)) return true;
    }
    return false;
}

std::vector<QByteArray> MatchingFiles(const QByteArray& folder, const QString& mask) {
    std::vector<QByteArray> names = ListFolder(folder, [&](const QByteArray& name, const struct stat& st) {
        return S_ISREG(st.st_mode) && MatchesMask(name, mask);
    });
    SortWithoutCase(names);
    return names;
}

}  // namespace ksr
