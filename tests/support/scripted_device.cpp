/*
 * Plays a scripted medium as plain numbers: Open copies the table entry for the current path, and
 * the transport calls then change the mode and position against its length. Time passes only when
 * a test calls Advance, which alone sets the mark of having stopped by itself; the transport calls
 * clear it again. Play, Stop, HoldPaused and SetPosition throw on a closed device before they log
 * anything.
 */
#include "support/scripted_device.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/errors.h"

namespace ksr::test {

void ScriptedDevice::RequireOpen() const {
    if (!open_) throw KsrError(QString::fromLatin1(kNoDeviceOpen));
}

void ScriptedDevice::Open() {
    // Closing comes before the lookup, so a failed Open leaves the device closed, and a reopen
    // logs "Close" before "Open".
    if (open_) Close();
    Note("Open " + file_.toStdString());
    // The display and the directory are recorded ahead of the checks that throw, so failed
    // attempts show up too.
    displayAtOpen = display_;
    stopped_by_itself_ = false;
    openedIn.push_back(QFile::encodeName(QDir::currentPath()));
    auto it = media.find(file_);
    if (it == media.end()) throw KsrError(QStringLiteral("File not found"));
    if (filesMustExist && !QFileInfo(QFile::decodeName(file_)).isFile()) throw KsrError(QStringLiteral("File not found"));
    if (!it->second.openError.isEmpty()) throw KsrError(it->second.openError);
    current_ = it->second;
    open_ = true;
    mode_ = ModeStopped;
    position_ = 0;
    length_ = current_.length;
    displayRect = {};
}

void ScriptedDevice::Close() {
    if (!open_) return;
    Note("Close");
    open_ = false;
    mode_ = ModeNotReady;
    stopped_by_itself_ = false;
}

void ScriptedDevice::Play() {
    RequireOpen();
    Note("Play");
    stopped_by_itself_ = false;
    if (position_ == length_) position_ = 0;
    mode_ = ModePlaying;
}

void ScriptedDevice::Stop() {
    RequireOpen();
    Note("Stop");
    stopped_by_itself_ = false;
    mode_ = ModeStopped;
}

void ScriptedDevice::Pause() {
    RequireOpen();
    stopped_by_itself_ = false;
    if (mode_ == ModePlaying) {
        Note("Pause");
        mode_ = ModePaused;
    } else if (mode_ == ModePaused) {
        Note("Resume");
        mode_ = ModePlaying;
    }
}

void ScriptedDevice::HoldPaused() {
    RequireOpen();
    Note("Hold");
    stopped_by_itself_ = false;
    // At the very end there is nothing left to hold, so the mode stays stopped.
    if (mode_ == ModeStopped && position_ < length_) mode_ = ModePaused;
}

void ScriptedDevice::SetPosition(int ms) {
    RequireOpen();
    Note("Seek " + std::to_string(ms));
    stopped_by_itself_ = false;
    position_ = std::clamp(ms, 0, length_);
    mode_ = ModeStopped;
}

int ScriptedDevice::Length() {
    RequireOpen();
    return length_;
}

DisplayRectangle ScriptedDevice::GetDisplayRect() {
    if (!open_ || current_.width == 0) return {};
    // A rectangle with zero right and bottom counts as not set, and the picture's own size stands
    // in.
    if (displayRect.right == 0 && displayRect.bottom == 0) return {0, 0, current_.width, current_.height};
    return displayRect;
}

void ScriptedDevice::SetDisplayRect(const DisplayRectangle& r) {
    if (!open_ || current_.width == 0) return;
    displayRect = r;
}

void ScriptedDevice::Advance(int ms) {
    if (!open_ || mode_ != ModePlaying) return;
    position_ += ms;
    // The position stops at the length: at 9990 of 10000, Advance(50) gives 10000.
    if (position_ >= length_) {
        position_ = length_;
        mode_ = ModeStopped;
        stopped_by_itself_ = true;
    }
}

}  // namespace ksr::test
