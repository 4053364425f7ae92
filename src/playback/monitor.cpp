// The playback monitor: follows the device on every tick, moves through the playlist at the
// end of a track and carries out the held Rewind and Forward buttons.
#include <QDateTime>
#include <QAbstractItemModel>
#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QTime>

#include "platform/file_system.h"
#include "playback/handler_support.h"
#include "playback/slider_math.h"
#include "playback/time_text.h"
#include "platform/media/media_device.h"
#include "ui/main_window/form1.h"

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

// One held-button step: a nudge of the position by stepMs; a track that was not playing is
// left paused-or-stopped further on by settleMs, with the track bar following it.
void StepHeld(MediaDevice* device, TTrackBar* trackBar, int stepMs, int settleMs, bool& notPlaying) {
    if (device->Mode() != ModePlaying) notPlaying = true;
    device->Pause();
    device->SetPosition(device->Position() + stepMs);
    device->Play();
    if (notPlaying) {
        device->SetPosition(device->Position() + settleMs);
        device->Pause();
        trackBar->SetPosition(device->Position());
    }
}

}  // namespace

void TForm1::Timer1Timer() {
    MediaDevice* const device = MediaPlayer1;

    // Title.
    if (!State.CurrentFile.isEmpty()) Label8->SetCaption(QFile::decodeName(ExtractName(State.CurrentFile)));

    // Clock.
    Label4->SetCaption(ClockText());

    // End detection. Only a device that stopped on its own counts as finished: one stopped by a
    // seek, by the Stop button or by a seek-bar press stays where the user put it. The Pause
    // button's flag holds it back, except for a track that played on to its very end after a
    // resume, which would otherwise stall the playlist. With no device open (an open that
    // failed, already reported) the device steps are left out.
    if (device->IsOpen() && device->Mode() != ModePlaying && TrackBar1->Position() > 0 &&
        device->StoppedByItself() &&
        (State.PausedByUser == 0 || device->Position() == device->Length())) {
        TrackBar1->SetPosition(TrackBar1->Max());
        device->SetPosition(TrackBar1->Max());
    }

    // Position and length texts.
    TimeParts parts;
    Label2->SetCaption(ComposeTimeText(TrackBar1->Position(), &parts));
    Label3->SetCaption(ComposeTimeText(TrackBar1->Max(), &parts));
    State.TimeHours = parts.hours;
    State.TimeMinutes = parts.minutes;
    State.TimeSeconds = parts.seconds;
    State.TimeHundredths = parts.hundredths;

    // Volume thumb.
    if (State.VolumeDragging == 0) MoveLeft(Image10, VolumeThumbLeft(GetWaveVolume(), Image9->x()));

    // Advance. Held while the seek thumb is dragged: the track bar then shows where the thumb
    // is, not where the track has got to.
    if (!device->FileName().isEmpty() && device->IsOpen() && State.SeekDragging == 0) {
        const int count = ListBox1->Count();
        if (device->Length() == TrackBar1->Position() && count > 1) {
            const int i = ListBox1->ItemIndex();
            ListBox1->SetItemIndex(i + 2 <= count ? i + 1 : 0);
            OpenTrack();
        }
        if (device->Length() == TrackBar1->Position() && ListBox1->Count() <= 1) {
            device->Stop();
            device->SetPosition(0);
            TrackBar1->SetPosition(0);
        }
    }

    if (device->IsOpen()) {
        // Sync.
        if (device->Mode() == ModePlaying) {
            TrackBar1->SetMax(device->Length());
            TrackBar1->SetPosition(device->Position());
        }
        // Held Forward and Rewind share the not-playing flag of this tick.
        bool notPlaying = false;
        if (State.ForwardHeld == 1) StepHeld(device, TrackBar1, 1, 200, notPlaying);
        if (State.RewindHeld == 1) StepHeld(device, TrackBar1, -1000, -200, notPlaying);
    }

    // Seek thumb.
    if (State.SeekDragging == 0) MoveLeft(Image4, SeekThumbFromPosition(TrackBar1->Position(), TrackBar1->Max()));

    QueueNextEntry();
}

// What the advance would open if the track ended now, so the device can run on into it.
void TForm1::QueueNextEntry() {
    QByteArray next;
    const int count = ListBox1->Count();
    if (MediaPlayer1->IsOpen() && count > 1) {
        const int i = ListBox1->ItemIndex();
        const size_t j = size_t(i + 2 <= count ? i + 1 : 0);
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
