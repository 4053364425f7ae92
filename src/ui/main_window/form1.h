#pragma once
// The main window: its controls (named as their roles name them, also as Qt object names) and the
// handlers of every subsystem. The handlers are short: they forward to the core (the playlist and
// playback) and show what it says; the skins' handlers live with the skins.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/controls/browser_controls.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "playback/playback.h"
#include "playlist/playlist.h"
#include "playlist/playlist_tags.h"

class QWidget;

namespace ksr {

class MediaDevice;
class WaveOutVolume;

// What the main window is built on: the media device, the output volume, and what starts the
// media engine once the window is seen (none: whatever needs the engine starts it).
struct PlayerServices {
    MediaDevice* media = nullptr;
    WaveOutVolume* waveOut = nullptr;
    std::function<void()> startEngine;
    // The core, made by the program and outliving the window.
    Playlist* playlist = nullptr;
    Playback* playback = nullptr;
    PlaylistTags* tags = nullptr;
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(const PlayerServices& services);
    ~TForm1() override;

    // The core under the window: the playlist its lists show, and playback, which owns the player
    // state and the media device. The handlers forward to them; the program owns both.
    Playlist& Entries;
    Playback& Player;
    PlaylistTags& EntryTags;
    PlayerState& State;
    QString Caption = QStringLiteral("Поле");  // kept, shows nowhere: the window has no title bar

    // Form geometry as the handlers use it (screen coordinates of the borderless window).
    int Left() const { return x(); }
    int Top() const { return y(); }
    void SetLeft(int v) { move(v, y()); }
    void SetTop(int v) { move(x(), v); }

    // ---- controls
    TPanel* menu;
    TShape *Shape6, *Shape7, *Shape8, *Shape5, *Shape3, *Shape2, *Shape4;
    TImage *Image1, *Image6, *Image8, *Image9, *Image10, *Image3, *Image4;
    TSpeedButton *SpeedButton4, *SpeedButton5, *SpeedButton6, *SpeedButton1, *SpeedButton2, *SpeedButton3;
    TLabel *Label8, *Label11, *Label14;

    TBitBtn *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7;

    TPanel* Panel1;
    TImage *Image2, *Image11, *Image12;
    TLabel *Label5, *Label13, *Label12, *Label10, *Label9;
    TShape *Shape1, *Shape9, *Shape10;
    TSpeedButton* SpeedButton77;
    TListBox* ListBox1;
    TPanel* Panel5;
    TBitBtn* BitBtn12;

    TPanel* Panel13;
    TPanel *Panel11, *Panel12, *Panel10, *Panel9, *Panel8;
    TImage* Image5;
    TPageControl* PageControl1;
    QWidget *TabSheet2, *TabSheet1;
    TListBox* ListBox3;
    TSpeedButton* SpeedButton776;
    TDirectoryListBox* DirectoryListBox1;
    TDriveComboBox* DriveComboBox1;
    TFileListBox* FileListBox1;

    TLabel *Label7, *Label6, *Label3, *Label2, *Label4, *Label1;
    QWidget* MediaPlayer2;  // designed beside the device, never used
    TListBox* ListBox2;
    TTrackBar* TrackBar1;
    TPanel* Panel7;
    TMemo* Memo1;
    TBitBtn *BitBtn16, *BitBtn15, *BitBtn18, *BitBtn19, *BitBtn8;
    TImage* Image7;
    TPanel *Panel2, *Panel3, *Panel4, *Panel6;

    TFileDialog *OpenDialog1, *OpenDialog2, *SaveDialog1;
    TTimer *Timer1, *Timer2, *Timer3;
    TPopupMenu* PopupMenu1;

    MediaDevice* MediaPlayer1;  // playback's device, as the handlers name it
    WaveOutVolume* WaveOut;

    // ---- start-up and shutdown
    void FormCreate();
    void FormActivate();
    void FormClose();
    void ApplySavedState();  // one pass over Memo1's lines
    void LoadWindowState();
    void SaveWindowState();

    // ---- chrome
    void menuMouseDown(const MouseArgs& a);
    void menuMouseMove(const MouseArgs& a);
    void menuMouseUp(const MouseArgs& a);
    void Button1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void Image12Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void Timer3Timer();
    void GiveButtonsTheirShapes();

    // ---- track loading and transport
    void OpenTrack();
    // The selected entry, handed over from outside: its picture in the shown video panel.
    void OpenHandedTrack();
    void FitDisplay();
    void BitBtn12Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4MouseDown(const MouseArgs& a);
    void BitBtn4MouseUp(const MouseArgs& a);
    void BitBtn5MouseDown(const MouseArgs& a);
    void BitBtn5MouseUp(const MouseArgs& a);
    void BitBtn6Click();
    void BitBtn7Click();

    // ---- monitor, seek bar and volume
    void Timer1Timer();
    // The entry the monitor opens when the track ends: the next one, the first after the last.
    int NextEntryIndex() const;
    // Tells the device which entry the monitor would open next, now and after every change of
    // the playlist (playback watches it) or of the list's selection (WatchNextEntry).
    void QueueNextEntry();
    void WatchNextEntry();
    void Timer2Timer();
    uint32_t GetWaveVolume();
    void SetWaveVolume(uint32_t value);
    void Image9Click();
    void Image10MouseDown(const MouseArgs& a);
    void Image10MouseMove(const MouseArgs& a);
    void Image10MouseUp(const MouseArgs& a);
    void Image3Click();
    void Image4MouseDown(const MouseArgs& a);
    void Image4MouseMove(const MouseArgs& a);
    void Image4MouseUp(const MouseArgs& a);
    // Moves the track by ms, or to a place, as a click on the seek bar does.
    void SeekBy(int ms);
    void SeekTo(long long ms);

    // ---- playlist
    // One entry of the playlist: ListBox1 shows its name, ListBox2 its path.
    void AppendEntry(const QByteArray& path, const QByteArray& name);
    void SelectLastEntry();
    void ListBox1DblClick();
    void ListBox1MouseDown(const MouseArgs& a);
    void ListBox1MouseUp(const MouseArgs& a);
    void BitBtn16Click();
    void BitBtn15Click();
    void BitBtn8Click();
    void N1Click();
    void N2Click();
    void Shape1MouseMove(const MouseArgs& a);
    void Label9MouseMove(const MouseArgs& a);
    void Label10MouseMove(const MouseArgs& a);
    void Label12MouseMove(const MouseArgs& a);
    void Label13MouseMove(const MouseArgs& a);
    void BitBtn18Click();
    void BitBtn19Click();
    void DriveComboBox1Change();
    void DirectoryListBox1Change();
    void SpeedButton776Click();
    void N11Click();
    void InitFolderBrowser();
    void DropFiles(const QList<QByteArray>& paths);

    // ---- keys
    void BindKeys();
    void DescribeControls();  // for screen readers
    void SpaceKey();
    void MediaPauseKey();
    void StepTrack(int step);
    void CycleLoop();

    // ---- skins
    void ShowFormPictures();  // the window's own pictures, until a skin replaces them
    void LoadSkinCatalogue();
    void ApplySkin();
    void ListBox3DblClick();

    // The colour-key outline is rebuilt after what is visible changed (coalesced).
    void ScheduleColorKeyUpdate();
    void UpdateColorKey();
    // Pictures, button shapes and the outline drawn again for the screen's scale now.
    void MatchScreenDensity();
    // Runs the work at the first paint on the screen (see ReachScreen), or at once once it came.
    void WhenOnScreen(std::function<void()> work);
    bool ReachedScreen() const { return on_screen_reached_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent*) override;
    bool event(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void BuildTitlePanel();
    void BuildTransportButtons();
    void BuildPlaylistPanel();
    void BuildRightContainer();
    void BuildAuxiliaryControls();
    void BindEvents();
    void ShowPlayback();
    void WatchVisibility(QWidget* w);
    void ScheduleDensityMatch();
    bool color_key_pending_ = false;
    bool manager_moving_ = false;  // a drag handed to the window manager, until its button is up
    // Under a compositing manager, what clears the colour key's pixels to see-through.
    QWidget* see_through_ = nullptr;
    void SeeThroughUnderCompositor();
    bool density_pending_ = false;
    qreal density_ratio_ = 0;  // the screen ratio the pictures and shapes were last matched to
    qreal key_ratio_ = 0;      // the screen ratio of the last see-through outline
    // What can wait until the window is on the screen (the folder browser, the media engine, the
    // other windows) runs once: at the first paint on the screen, or a second after creation at
    // the latest, for a window that is slow to get there or never does.
    static constexpr int kOnScreenLatestMs = 1000;
    std::vector<std::function<void()>> on_screen_;
    bool on_screen_reached_ = false;
    void ReachScreen();
};

extern TForm1* Form1;

}  // namespace ksr
