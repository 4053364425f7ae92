// The playback monitor: follows the device on every tick, moves through the playlist at the
// end of a track and carries out the held Rewind and Forward buttons. A step that raises ends
// the tick there; the next tick starts again from the title.
#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QTime>

#include "platform/file_system.h"
#include "media/media_device.h"
#include "playback/handler_support.h"
#include "playback/slider_math.h"
#include "playback/time_text.h"
#include "ui/main_window/form1.h"

namespace ksr {

namespace {

// What a held button does on each tick: a nudge of the position, and for a track that was not
// playing a further move after which it is left paused-or-stopped.
struct HeldStep {
    int stepMs;
    int settleMs;
};
constexpr HeldStep kForwardStep{1, 200};
constexpr HeldStep kRewindStep{-1000, -200};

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

// Only a device that stopped on its own counts as finished: one stopped by a seek, by the Stop
// button or by a seek-bar press stays where the user put it. The Pause button's flag holds it
// back, except for a track that played on to its very end after a resume, which would otherwise
// stall the playlist. With no device open (an open that failed, already reported) the device
// steps are left out, here and below.
void DetectEnd(TForm1& f) {
    MediaDevice* const device = f.MediaPlayer1;
    if (device->IsOpen() && device->Mode() != ModePlaying && f.TrackBar1->Position() > 0 &&
        device->StoppedByItself() &&
        (f.State.PausedByUser == 0 || device->Position() == device->Length())) {
        f.TrackBar1->SetPosition(f.TrackBar1->Max());
        device->SetPosition(f.TrackBar1->Max());
    }
}

void ShowTimes(TForm1& f) {
    f.Label2->SetCaption(ComposeTimeText(f.TrackBar1->Position()));
    f.Label3->SetCaption(ComposeTimeText(f.TrackBar1->Max()));
}

void PlaceVolumeThumb(TForm1& f) {
    if (f.State.VolumeDragging == 0) MoveLeft(f.Image10, VolumeThumbLeft(f.GetWaveVolume(), f.Image9->x()));
}

// Held while the seek thumb is dragged: the track bar then shows where the thumb is, not where
// the track has got to.
void AdvancePlaylist(TForm1& f) {
    MediaDevice* const device = f.MediaPlayer1;
    if (device->FileName().isEmpty() || !device->IsOpen() || f.State.SeekDragging != 0) return;
    if (device->Length() == f.TrackBar1->Position() && f.ListBox1->Count() > 1) {
        f.ListBox1->SetItemIndex(f.NextEntryIndex());
        f.OpenTrack();
    }
    if (device->Length() == f.TrackBar1->Position() && f.ListBox1->Count() <= 1) {
        device->Stop();
        device->SetPosition(0);
        f.TrackBar1->SetPosition(0);
    }
}

void FollowDevice(TForm1& f) {
    MediaDevice* const device = f.MediaPlayer1;
    if (!device->IsOpen() || device->Mode() != ModePlaying) return;
    f.TrackBar1->SetMax(device->Length());
    f.TrackBar1->SetPosition(device->Position());
}

// A track that was not playing at the first held button of the tick is left so after the
// second too.
void StepHeld(MediaDevice* device, TTrackBar* trackBar, HeldStep step, bool& notPlaying) {
    if (device->Mode() != ModePlaying) notPlaying = true;
    device->Pause();
    device->SetPosition(device->Position() + step.stepMs);
    device->Play();
    if (notPlaying) {
        device->SetPosition(device->Position() + step.settleMs);
        device->Pause();
        trackBar->SetPosition(device->Position());
    }
}

void StepHeldButtons(TForm1& f) {
    if (!f.MediaPlayer1->IsOpen()) return;
    bool notPlaying = false;
    if (f.State.ForwardHeld == 1) StepHeld(f.MediaPlayer1, f.TrackBar1, kForwardStep, notPlaying);
    if (f.State.RewindHeld == 1) StepHeld(f.MediaPlayer1, f.TrackBar1, kRewindStep, notPlaying);
}

void PlaceSeekThumb(TForm1& f) {
    if (f.State.SeekDragging == 0)
        MoveLeft(f.Image4, SeekThumbFromPosition(f.TrackBar1->Position(), f.TrackBar1->Max()));
}

}  // namespace

void TForm1::Timer1Timer() {
    ShowTitle(*this);
    ShowClock(*this);
    DetectEnd(*this);
    ShowTimes(*this);
    PlaceVolumeThumb(*this);
    AdvancePlaylist(*this);
    FollowDevice(*this);
    StepHeldButtons(*this);
    PlaceSeekThumb(*this);
    QueueNextEntry();
}

int TForm1::NextEntryIndex() const {
    const int i = ListBox1->ItemIndex();
    return i + 2 <= ListBox1->Count() ? i + 1 : 0;
}

// What the advance would open if the track ended now, so the device can run on into it.
void TForm1::QueueNextEntry() {
    QByteArray next;
    if (MediaPlayer1->IsOpen() && ListBox1->Count() > 1) {
        const size_t j = size_t(NextEntryIndex());
        if (j < ListBox2->Items().size()) next = ListBox2->Items()[j];
    }
    MediaPlayer1->SetNextFileName(next);
}

void TForm1::WatchNextEntry() {
    // At once, not at the next tick: an entry dropped just before the end must not be heard.
    const auto queue = [this] { QueueNextEntry(); };
    for (TListBox* list : {ListBox1, ListBox2}) {
        QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, queue);
        connect(model, &QAbstractItemModel::rowsRemoved, this, queue);
        connect(model, &QAbstractItemModel::rowsMoved, this, queue);
        connect(model, &QAbstractItemModel::modelReset, this, queue);
        connect(model, &QAbstractItemModel::dataChanged, this, queue);
    }
    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, queue);
}

void TForm1::Timer2Timer() {
    Label11->SetCaption(MinutesSecondsText(Label2->Caption()));
    Label14->SetCaption(MinutesSecondsText(Label3->Caption()));
}

}  // namespace ksr
