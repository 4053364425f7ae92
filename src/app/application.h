#pragma once
#include "app/player_core.h"
#include "ui/main_window/form1.h"

namespace ksr {

// Creates the four windows in their order, each creation handler run through the default handler.
void CreateApplicationWindows(const PlayerServices& services);
// First show of the main window: centred on the screen, then asked to be activated.
void ShowMainWindow();
// Destroys the windows (the end of the program, or of a test).
void DestroyApplicationWindows();

// The program: its command line, one player per session, title, windows, message loop.
int RunPlayer(int argc, char** argv);

}  // namespace ksr
