// The main window's life: creation, first activation and closing.
#include "playback/fit_display.h"
#include "playback/slider_math.h"
#include "ui/main_window/form1.h"

namespace ksr {

namespace {
// The mark of the first activation having applied the saved state.
constexpr int32_t kStateApplied = 15;
constexpr TColor kClockPanelColour = RGBColor(148, 215, 254);  // 16701332
// The volume thumb sits this far above its bar, and here until the monitor's first tick places
// it by the volume.
constexpr int kVolumeThumbAboveBar = 3;
constexpr int kVolumeThumbStartLeft = 30;
}  // namespace

void TForm1::FormCreate() {
    // First pass over the saved state: any failure ends the pass silently.
    try {
        LoadWindowState();
    } catch (const std::exception&) {
    }

    LoadSkinCatalogue();
    Image10->move(Image10->x(), Image9->y() - kVolumeThumbAboveBar);
    Image10->move(VolumeThumbLeft(GetWaveVolume(), Image9->x()), Image10->y());
    State.DisplayScale = kOwnSizeScale;
    Panel7->SetColor(kClockPanelColour);
    setAcceptDrops(true);
    GiveButtonsTheirShapes();
    Image10->move(kVolumeThumbStartLeft, Image10->y());
    ListBox3->SetItemIndex(0);
    ApplySkin();
    SpeedButton4Click();
    Panel10->hide();
}

void TForm1::FormActivate() {
    if (State.StateApplied == kStateApplied) return;
    // Second pass from the lines read at creation; the file is not read again.
    try {
        ApplySavedState();
    } catch (const std::exception&) {
    }
    State.StateApplied = kStateApplied;
}

void TForm1::FormClose() {
    try {
        SaveWindowState();
    } catch (const std::exception&) {
    }
}

}  // namespace ksr
