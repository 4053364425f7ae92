#include "platform/controls/browser_controls.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dispatcher.h"
#include "platform/errors.h"

namespace ksr {
namespace {

QByteArray CurrentDirectory() {
    if (char* cwd = ::getcwd(nullptr, 0)) {
        QByteArray dir(cwd);
        std::free(cwd);
        return dir;
    }
    return {};
}

// An absolute path without ".", ".." and repeated slashes, worked out on the text alone so the
// folder shown is the one the user walked to, symbolic links and all.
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

QByteArray Join(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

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
        if (::stat(Join(folder, name).constData(), &st) != 0) continue;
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

// ---------------------------------------------------------------- TDriveComboBox

TDriveComboBox::TDriveComboBox(QWidget* parent, const QString& name) : QComboBox(parent) {
    setObjectName(name);
    Refresh();
    connect(this, &QComboBox::activated, this, [this](int) {
        if (OnChange) Dispatch(OnChange);
    });
}

QByteArray TDriveComboBox::Drive() const { return currentData().toByteArray(); }

void TDriveComboBox::SetDrive(const QByteArray& drive) {
    int at = findData(drive);
    if (at < 0) {
        addItem(QFile::decodeName(drive), drive);
        at = count() - 1;
    }
    setCurrentIndex(at);
}

void TDriveComboBox::Choose(const QByteArray& drive) {
    SetDrive(drive);
    if (OnChange) Dispatch(OnChange);
}

void TDriveComboBox::Refresh() { SetDrives(MountedDrives()); }

void TDriveComboBox::SetDrives(const std::vector<QByteArray>& drives) {
    const QByteArray shown = Drive();
    clear();
    for (const QByteArray& d : drives) addItem(QFile::decodeName(d), d);
    if (!shown.isEmpty()) SetDrive(shown);
}

void TDriveComboBox::showPopup() {
    Refresh();
    QComboBox::showPopup();
}

// ---------------------------------------------------------------- TDirectoryListBox

TDirectoryListBox::TDirectoryListBox(QWidget* parent, const QString& name) : QListWidget(parent) {
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TDirectoryListBox::SetDirectory(const QByteArray& folder) {
    const QByteArray clean = CleanFolder(folder);
    EnterFolder(clean);
    directory_ = clean;
    drive_ = DriveOfFolder(clean);
    last_folder_[drive_] = clean;
    Rebuild();
    if (OnChange) Dispatch(OnChange);
}

void TDirectoryListBox::SetDrive(const QByteArray& drive) {
    if (drive == drive_) return;
    const auto it = last_folder_.find(drive);
    if (it != last_folder_.end() && it->second != drive) {
        // The folder last shown there may be gone since: its root then.
        try {
            SetDirectory(it->second);
            return;
        } catch (const KsrError&) {
        }
    }
    SetDirectory(drive);
}

std::vector<QByteArray> TDirectoryListBox::RowFolders() const {
    std::vector<QByteArray> rows;
    for (int i = 0; i < count(); ++i) rows.push_back(item(i)->data(Qt::UserRole).toByteArray());
    return rows;
}

void TDirectoryListBox::OpenRow(int row) {
    if (row < 0 || row >= count()) return;
    SetDirectory(item(row)->data(Qt::UserRole).toByteArray());
}

void TDirectoryListBox::Rebuild() {
    clear();
    // The path from the drive's root down.
    const QByteArray root = drive_;
    std::vector<QByteArray> path{root};
    if (directory_ != root) {
        const QByteArray rest = directory_.mid(root == "/" ? 1 : root.size() + 1);
        for (const QByteArray& part : rest.split('/')) path.push_back(Join(path.back(), part));
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    for (const QByteArray& folder : path) {
        const QByteArray label = depth == 0 ? folder : folder.mid(folder.lastIndexOf('/') + 1);
        auto* row = new QListWidgetItem(open, QString(depth, ' ') + QFile::decodeName(label), this);
        row->setData(Qt::UserRole, folder);
        ++depth;
    }
    setCurrentRow(count() - 1);
    std::vector<QByteArray> subfolders =
        ListFolder(directory_, [](const QByteArray&, const struct stat& st) { return S_ISDIR(st.st_mode); });
    SortWithoutCase(subfolders);
    for (const QByteArray& name : subfolders) {
        auto* row = new QListWidgetItem(closed, QString(depth, ' ') + QFile::decodeName(name), this);
        row->setData(Qt::UserRole, Join(directory_, name));
    }
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QListWidget::mouseDoubleClickEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex at = indexAt(e->position().toPoint());
    if (at.isValid()) Dispatch([this, row = at.row()] { OpenRow(row); });
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Dispatch([this] { OpenRow(currentRow()); });
        return;
    }
    QListWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- TFileListBox

TFileListBox::TFileListBox(QWidget* parent, const QString& name) : TListBox(parent, name) {}

void TFileListBox::SetDirectory(const QByteArray& folder) {
    const QByteArray clean = CleanFolder(folder);
    if (!directory_.isEmpty() && clean == directory_) return;
    EnterFolder(clean);
    directory_ = clean;
    SetItems(MatchingFiles(clean, Mask));
}

}  // namespace ksr
