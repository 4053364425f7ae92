// The folder browser: a drive, a folder and its media files, all appended to the playlist at once
// as bare names that resolve against the folder shown when they are played.
#include <QTabWidget>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/main_window/form1.h"

namespace ksr {

void TForm1::InitFolderBrowser() {
    // The controls start at the current directory of the process at start-up. One that is gone
    // (deleted under the program) leaves them at the root of the file system.
    QByteArray start = CurrentDirectory();
    if (start.isEmpty()) start = "/";
    const auto quietly = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const KsrError&) {
        }
    };
    // Each control takes its folder on its own: no change handler runs at start-up.
    const std::function<void()> onChange = DirectoryListBox1->OnChange;
    DirectoryListBox1->OnChange = nullptr;
    quietly([&] { DirectoryListBox1->SetDirectory(start); });
    if (DirectoryListBox1->Directory().isEmpty()) quietly([&] { DirectoryListBox1->SetDirectory("/"); });
    DirectoryListBox1->OnChange = onChange;
    if (!DirectoryListBox1->Drive().isEmpty()) DriveComboBox1->SetDrive(DirectoryListBox1->Drive());
    quietly([&] { FileListBox1->SetDirectory(DirectoryListBox1->Directory()); });
}

void TForm1::DriveComboBox1Change() { DirectoryListBox1->SetDrive(DriveComboBox1->Drive()); }

void TForm1::DirectoryListBox1Change() { FileListBox1->SetDirectory(DirectoryListBox1->Directory()); }

void TForm1::SpeedButton776Click() {
    // The names as listed when the command starts; each is opened, and joins if it opened.
    Player.AddFiles(FileListBox1->Items());
}

void TForm1::N11Click() {
    if (SpeedButton4->Caption() != QLatin1String("->")) return;
    SpeedButton4->Click();
    PageControl1->setCurrentWidget(TabSheet1);
}

}  // namespace ksr
