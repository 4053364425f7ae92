#pragma once
// The drive box, folder list and file list of the folder browser.
#include <QComboBox>
#include <QListWidget>

#include "platform/controls.h"

namespace ksr {

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    TDriveComboBox(QWidget* parent, const QString& name);
    std::function<void()> OnChange;
};

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    TDirectoryListBox(QWidget* parent, const QString& name);
    std::function<void()> OnChange;
};

class TFileListBox : public TListBox {
    Q_OBJECT
public:
    TFileListBox(QWidget* parent, const QString& name);
    QString Mask;
};

}  // namespace ksr
