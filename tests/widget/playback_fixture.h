#pragma once
// The main window on a scripted device, with the playlist filled in place and handlers run
// through the default handler, as the program runs them.
#include <QCursor>
#include <QFile>

#include <string>
#include <vector>

#include "platform/dispatcher.h"
#include "platform/errors.h"
#include "support/player_fixture.h"

namespace ksr::test {

using Log = std::vector<std::string>;
inline const QString kNoDevice = QString::fromLatin1(kNoDeviceOpen);

class PlaybackFixture : public PlayerFixture {
protected:
    // Entries of the playlist, each a medium of the given length, in order.
    void AddEntries(const std::vector<std::pair<QByteArray, int>>& entries) {
        for (const auto& [path, length] : entries) {
            device.media[path].length = length;
            form().Entries.AppendEntry(path, path);
        }
    }
    void Run(const std::function<void()>& handler) { Dispatch(handler); }
    // Opens entry i as a double-click would.
    void PlayEntry(int i) {
        form().ListBox1->SetItemIndex(i);
        Run([this] { form().OpenTrack(); });
    }
    // A press in the title panel at x = menuX: the handlers read the cursor.
    void PointAt(int menuX) { QCursor::setPos(form().Left() + form().menu->x() + menuX, form().Top() + 100); }
    int Thumb() { return form().Image4->x(); }
    int VolumeThumb() { return form().Image10->x(); }
    int Selected() { return form().ListBox1->ItemIndex(); }
    std::string Reports() const { return reports.join(QStringLiteral(" | ")).toStdString(); }
    static std::string S(const QString& s) { return s.toStdString(); }
    static MouseArgs At(int x) { return MouseArgs{Qt::LeftButton, x, 5}; }
};

}  // namespace ksr::test
