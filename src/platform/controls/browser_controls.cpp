/*
 * Fills the folder browser's drive box, folder list and file list and moves them from place to
 * place. Paths are kept as raw bytes in the item data, and the decoded text is only for show, so a
 * name that does not decode cleanly still opens. The three controls do not know one another: the
 * drive box and the folder list report a change through OnChange, and carrying it further is up to
 * the handler. In the folder list each change goes through SetDirectory, which enters the folder,
 * records it, rebuilds the rows and then reports.
 */
#include "platform/controls/browser_controls.h"

#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "platform/dispatcher.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace ksr {

namespace {

// A folder mark, drawn here: the style's own are picture files whose reading loads every image
// plugin Qt has, for two 16-pixel marks.
QIcon FolderIcon(bool open) {
    QPixmap pixmap(16, 16);
    // A new pixmap's content is undefined until filled; the transparent ground also lets the row's
    // colour show around the mark.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor edge(128, 96, 0), back(216, 176, 64), front(248, 216, 104);
    p.setPen(edge);
    p.setBrush(back);
    p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(14, 5), QPoint(14, 13), QPoint(1, 13)}));
    p.setBrush(front);
    if (open)
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
    else
        p.drawRect(1, 6, 13, 7);
    return QIcon(pixmap);
}

}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent, const QString& name) : QComboBox(parent) {
    setObjectName(name);
    Refresh();
    // The activated signal comes only from a user's choice, so SetDrive and Refresh change the box
    // without calling OnChange.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (OnChange) Dispatch(OnChange);
    });
}

QByteArray TDriveComboBox::Drive() const { return currentData().toByteArray(); }

void TDriveComboBox::SetDrive(const QByteArray& drive) {
    int at = findData(drive);
    // A drive missing from the list is added at the end, so the box can show one that is not among
    // the mounted drives.
    if (at < 0) {
        addItem(QFile::decodeName(drive), drive);
        at = count() - 1;
    }
    setCurrentIndex(at);
}

// Does in code what a user's pick does: selects the drive and reports it, even if it was already
// selected.
void TDriveComboBox::Choose(const QByteArray& drive) {
    SetDrive(drive);
    if (OnChange) Dispatch(OnChange);
}

void TDriveComboBox::Refresh() { SetDrives(MountedDrives()); }

void TDriveComboBox::SetDrives(const std::vector<QByteArray>& drives) {
    // Read before clear() drops the selection. SetDrive then selects the same drive again, or
    // appends it if it is no longer listed.
    const QByteArray shown = Drive();
    clear();
    for (const QByteArray& d : drives) addItem(QFile::decodeName(d), d);
    if (!shown.isEmpty()) SetDrive(shown);
}

void TDriveComboBox::showPopup() {
    // The drives are listed afresh at each opening, so one mounted meanwhile appears.
    Refresh();
    QComboBox::showPopup();
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent, const QString& name) : QListWidget(parent) {
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TDirectoryListBox::SetDirectory(const QByteArray& folder) {
    const QByteArray clean = CleanFolder(folder);
    // Comes before the fields are touched: if it throws, the list keeps its old folder and rows.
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
    // A remembered folder that is the root itself needs no attempt of its own, as the last line
    // opens the root anyway.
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
    // Also covers currentRow() being -1 when no row is selected.
    if (row < 0 || row >= count()) return;
    SetDirectory(item(row)->data(Qt::UserRole).toByteArray());
}

void TDirectoryListBox::Rebuild() {
    clear();
    // The path from the drive's root down.
    const QByteArray root = drive_;
    std::vector<QByteArray> path{root};
    if (directory_ != root) {
        // Cuts off the root and its slash. With root "/" and "/home/music" the rest is
        // "home/music", giving rows for "/", "/home" and "/home/music"; with root "/mnt/usb" and
        // "/mnt/usb/music" it is "music".
        const QByteArray rest = directory_.mid(root == "/" ? 1 : root.size() + 1);
        for (const QByteArray& part : rest.split('/')) path.push_back(JoinPath(path.back(), part));
    }
    const QIcon open = FolderIcon(true);
    const QIcon closed = FolderIcon(false);
    int depth = 0;
    for (const QByteArray& folder : path) {
        const QByteArray label = depth == 0 ? folder : folder.mid(folder.lastIndexOf('/') + 1);
        auto* row = new QListWidgetItem(open, QString(depth, ' ') + QFile::decodeName(label), this);
        row->setData(Qt::UserRole, folder);
        ++depth;
    }
    // Done before the subfolders are added, while the last row is still the current folder.
    setCurrentRow(count() - 1);
    for (const QByteArray& name : Subfolders(directory_)) {
        // The depth now equals the length of the path, so subfolders stand one space further in
        // than the current folder.
        auto* row = new QListWidgetItem(closed, QString(depth, ' ') + QFile::decodeName(name), this);
        row->setData(Qt::UserRole, JoinPath(directory_, name));
    }
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QListWidget::mouseDoubleClickEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex at = indexAt(e->position().toPoint());
    // The row is passed by number because OpenRow rebuilds the list, which would invalidate a
    // model index.
    if (at.isValid()) Dispatch([this, row = at.row()] { OpenRow(row); });
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Dispatch([this] { OpenRow(currentRow()); });
        // The base class and the parent do not get Enter, so it cannot also set off something
        // there.
        return;
    }
    QListWidget::keyPressEvent(e);
}

TFileListBox::TFileListBox(QWidget* parent, const QString& name) : TListBox(parent, name) {}

void TFileListBox::SetDirectory(const QByteArray& folder) {
    const QByteArray clean = CleanFolder(folder);
    // The same folder is not read again, so Mask has to be set before the call; a later mask takes
    // effect at the next change of folder.
    if (!directory_.isEmpty() && clean == directory_) return;
    EnterFolder(clean);
    directory_ = clean;
    SetItems(MatchingFiles(clean, Mask));
}

}  // namespace ksr
