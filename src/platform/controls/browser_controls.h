#pragma once
// The drive box, folder list and file list of a folder browser. Folders are byte strings, as the
// file system holds them. The folder list and the file list make the folder they move to the
// process's current directory; a folder that cannot be entered raises "I/O error %d" (errno) and
// leaves the control where it was.
#include <QByteArray>
#include <QComboBox>
#include <QListWidget>
#include <functional>
#include <map>
#include <vector>

#include "platform/controls/list_box.h"

namespace ksr {

// The mounted file systems that hold files, each named by its mount point.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    TDriveComboBox(QWidget* parent, const QString& name);
    std::function<void()> OnChange;  // the user chose a drive

    QByteArray Drive() const;
    // Shows drive (added to the list when missing) without firing OnChange.
    void SetDrive(const QByteArray& drive);
    // Chooses drive as the user would: shows it and fires OnChange through the default handler.
    void Choose(const QByteArray& drive);
    // Reads the mounted file systems again (also done whenever the list drops down).
    void Refresh();
    // Lists exactly these drives (a drive that is gone, for instance).
    void SetDrives(const std::vector<QByteArray>& drives);

protected:
    void showPopup() override;
};

// The tree of the current folder: the path from its drive's root down, then its subfolders.
// A double-click or Enter opens a folder; a single click only selects.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    TDirectoryListBox(QWidget* parent, const QString& name);
    std::function<void()> OnChange;  // the folder shown changed

    const QByteArray& Directory() const { return directory_; }
    QByteArray Drive() const { return drive_; }
    // Moves to folder, makes it the current directory, rebuilds the tree and fires OnChange.
    void SetDirectory(const QByteArray& folder);
    // Moves to the folder last shown on drive (first time: its root). Nothing happens when the
    // list already shows that drive.
    void SetDrive(const QByteArray& drive);
    // The folders the rows stand for, top to bottom.
    std::vector<QByteArray> RowFolders() const;
    // Opens the folder of a row, as a double-click on it does.
    void OpenRow(int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Rebuild();
    QByteArray directory_;
    QByteArray drive_;
    std::map<QByteArray, QByteArray> last_folder_;  // drive -> folder last shown on it
};

// The matching files of one folder, as bare names.
class TFileListBox : public TListBox {
    Q_OBJECT
public:
    TFileListBox(QWidget* parent, const QString& name);
    QString Mask = QStringLiteral("*.*");

    const QByteArray& Directory() const { return directory_; }
    // Makes folder the current directory and lists its matching files; nothing happens when
    // the list already shows that folder.
    void SetDirectory(const QByteArray& folder);

private:
    QByteArray directory_;
};

}  // namespace ksr
