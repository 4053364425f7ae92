// Opening a track: from the playlist, from the open dialog, and fitting its picture.
#include <QFile>

#include "platform/file_system.h"
#include "media/media_device.h"
#include "playback/fit_display.h"
#include "playback/handler_support.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form2.h"

namespace ksr {

namespace {

QString NameOf(const QByteArray& path) { return QFile::decodeName(ExtractName(path)); }

}  // namespace

void TForm1::OpenTrack() {
    State.DisplayScale = kOwnSizeScale;
    MediaPlayer1->Close();
    // Raises the list's index error when nothing is selected; the device is closed by then.
    State.CurrentFile = ListBox2->Item(ListBox1->ItemIndex());
    Caption = NameOf(State.CurrentFile);
    MediaPlayer1->SetFileName(State.CurrentFile);
    MediaPlayer1->SetDisplay(Form2);
    MediaPlayer1->Open();
    FitDisplay();
    MediaPlayer1->SetPosition(0);
    TrackBar1->SetPosition(0);
    TrackBar1->SetMax(MediaPlayer1->Length());
    // Before Play: a short track may near its end before the next tick.
    QueueNextEntry();
    MediaPlayer1->Play();
}

void TForm1::FitDisplay() {
    // The picture's own size is what the device reports right after Open.
    const DisplayRectangle own = MediaPlayer1->GetDisplayRect();
    const DisplayFit fit = ComputeDisplayFit(own.right, own.bottom, State.DisplayScale, Panel1->width(),
                                             Panel1->height(), Panel1->x(), Panel1->y(), Left(), Top());
    State.DisplayScale = fit.scale;
    // Form2 is never shown; its geometry is only the picture rectangle's measure.
    Form2->setGeometry(fit.left, fit.top, fit.width, fit.height);
    MediaPlayer1->SetDisplayRect({0, 0, Form2->width(), Form2->height()});
}

void TForm1::BitBtn12Click() {
    if (!OpenDialog1->Execute()) return;
    State.DisplayScale = kOwnSizeScale;
    MediaPlayer1->Close();
    State.CurrentFile = QFile::encodeName(OpenDialog1->FileName);
    Caption = NameOf(State.CurrentFile);
    MediaPlayer1->SetFileName(State.CurrentFile);
    MediaPlayer1->SetDisplay(Panel12);
    // A file that fails here is reported and never reaches the playlist.
    MediaPlayer1->Open();
    FitDisplay();
    TrackBar1->SetMax(MediaPlayer1->Length());
    AppendEntry(State.CurrentFile, ExtractName(State.CurrentFile));
    SelectLastEntry();
    TrackBar1->SetPosition(0);
    // A freshly opened device stands at its start: no seek before Play.
    PlayThroughVideoPanel(Panel11, MediaPlayer1);
}

}  // namespace ksr
