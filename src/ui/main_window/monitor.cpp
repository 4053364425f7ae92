// The playback monitor: on every tick playback follows the device, moves through the playlist at
// the end of a track and carries out the held Rewind and Forward buttons; the window shows what
// came of it. A step that raises ends the tick there; the next tick starts again from the title.
#include <QDateTime>
#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QTime>

#include "platform/file_system.h"
#include "playback/slider_math.h"
#include "playback/time_text.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/thumbs.h"

namespace ksr {

namespace {

// The time of day in the locale's long format. Formatting it (with its zone name) costs more
// than the rest of a tick, and the text changes once a second, so it is made once a second.
const QString& ClockText() {
    static const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    static qint64 madeForSecond = -1;
    static QString text;
    // The wall clock's second decides when to make it again; reading the local time costs a
    // look at the time zone file, so it is read once a second only.
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != madeForSecond) {
        madeForSecond = second;
        text = QLocale::system().toString(QTime::currentTime(), format);
    }
    return text;
}

void ShowTitle(TForm1& f) {
    if (!f.State.CurrentFile.isEmpty()) f.Label8->SetCaption(QFile::decodeName(ExtractName(f.State.CurrentFile)));
}

void ShowClock(TForm1& f) { f.Label4->SetCaption(ClockText()); }

void ShowTimes(TForm1& f) {
    f.Label2->SetCaption(ComposeTimeText(f.TrackBar1->Position()));
    f.Label3->SetCaption(ComposeTimeText(f.TrackBar1->Max()));
}

void PlaceVolumeThumb(TForm1& f) {
    if (f.State.VolumeDragging == 0) MoveLeft(f.Image10, VolumeThumbLeft(f.GetWaveVolume(), f.Image9->x()));
}

void PlaceSeekThumb(TForm1& f) {
    if (f.State.SeekDragging == 0)
        MoveLeft(f.Image4, SeekThumbFromPosition(f.TrackBar1->Position(), f.TrackBar1->Max()));
}

}  // namespace

void TForm1::Timer1Timer() {
    ShowTitle(*this);
    ShowClock(*this);
    Player.DetectEnd();
    ShowTimes(*this);
    PlaceVolumeThumb(*this);
    Player.AdvancePlaylist();
    Player.FollowDevice();
    Player.StepHeldButtons();
    PlaceSeekThumb(*this);
    Player.QueueNextEntry();
}

int TForm1::NextEntryIndex() const { return Player.NextEntryIndex(); }

void TForm1::QueueNextEntry() { Player.QueueNextEntry(); }

void TForm1::WatchNextEntry() {
    // Playback follows the playlist itself; the choice of entry is the list's.
    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { QueueNextEntry(); });
}

void TForm1::Timer2Timer() {
    Label11->SetCaption(MinutesSecondsText(Label2->Caption()));
    Label14->SetCaption(MinutesSecondsText(Label3->Caption()));
}

}  // namespace ksr
