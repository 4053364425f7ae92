// The transport buttons and the loading of tracks: each forwards to playback, which decides.
#include <QFile>

#include "media/media_device.h"
#include "playback/fit_display.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form2.h"

namespace ksr {

void TForm1::BitBtn1Click() { Player.Play(); }
void TForm1::BitBtn2Click() { Player.Stop(); }
void TForm1::BitBtn3Click() { Player.Pause(); }
void TForm1::BitBtn4MouseDown(const MouseArgs&) { Player.HoldRewind(true); }
void TForm1::BitBtn4MouseUp(const MouseArgs&) { Player.HoldRewind(false); }
void TForm1::BitBtn5MouseDown(const MouseArgs&) { Player.HoldForward(true); }
void TForm1::BitBtn5MouseUp(const MouseArgs&) { Player.HoldForward(false); }
void TForm1::BitBtn6Click() { Player.ToStart(); }
void TForm1::BitBtn7Click() { Player.ToEnd(); }

void TForm1::OpenTrack() { Player.OpenTrack(); }

void TForm1::OpenHandedTrack() {
    // The double-click's gate: no entry named, nothing happens.
    if (Entries.Count() == 0 || ListBox1->ItemIndex() < 0) return;
    Player.OpenTrackInPanel();
}

void TForm1::BitBtn12Click() {
    if (!OpenDialog1->Execute()) return;
    Player.OpenFile(QFile::encodeName(OpenDialog1->FileName));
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

void TForm1::ShowPlayback() {
    PlaybackScreen screen;
    screen.videoDisplay = Panel12;
    screen.videoPanel = Panel11;
    screen.pictureWindow = [] { return static_cast<QWidget*>(Form2); };
    screen.chosenEntry = [this] { return ListBox1->ItemIndex(); };
    screen.chooseEntry = [this](int i) { ListBox1->SetItemIndex(i); };
    screen.chooseLastEntry = [this] { SelectLastEntry(); };
    screen.fitPicture = [this] { FitDisplay(); };
    screen.showVideoPanel = [this] {
        if (Panel11->isHidden()) SpeedButton6Click();
    };
    screen.nameTrack = [this](const QString& name) { Caption = name; };
    Player.Show(std::move(screen));
}

}  // namespace ksr
