// The main window's life: creation, first activation and closing.
#include <QGuiApplication>

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/text_lines.h"
#include "playback/slider_math.h"
#include "ui/main_window/form1.h"

namespace ksr {

void TForm1::FormCreate() {
    // First pass over the saved state: any failure ends the pass silently.
    try {
        LoadWindowState();
    } catch (const std::exception&) {
    }

    LoadSkinCatalogue();
    Image10->move(Image10->x(), Image9->y() - 3);
    Image10->move(VolumeThumbLeft(GetWaveVolume(), Image9->x()), Image10->y());
    State.DisplayScale = 100;
    Panel7->SetColor(16701332);
    setAcceptDrops(true);
    GiveButtonsTheirShapes();
    Image10->move(30, Image10->y());
    ListBox3->SetItemIndex(0);
    ApplySkin();
    SpeedButton4Click();
    Panel10->hide();
}

void TForm1::FormActivate() {
    if (State.StateApplied == 15) return;
    // Second pass from the lines read at creation; the file is not read again.
    try {
        ApplySavedState();
    } catch (const std::exception&) {
    }
    State.StateApplied = 15;
}

void TForm1::FormClose() {
    try {
        SaveWindowState();
    } catch (const std::exception&) {
    }
}

}  // namespace ksr
