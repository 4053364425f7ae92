/*
 * Plain constructors that hand the parent to the base class and set the object name, which the
 * file list leaves to TListBox.
 */
#include "platform/browser_controls.h"

namespace ksr {

TDriveComboBox::TDriveComboBox(QWidget* parent, const QString& name) : QComboBox(parent) { setObjectName(name); }

TDirectoryListBox::TDirectoryListBox(QWidget* parent, const QString& name) : QListWidget(parent) {
    setObjectName(name);
}

TFileListBox::TFileListBox(QWidget* parent, const QString& name) : TListBox(parent, name) {}

}  // namespace ksr
