// The main window as a whole: what it is built on, what waits until it is on the screen, and
// the window system's events it answers.
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFile>
#include <QIcon>
#include <QMimeData>
#include <QTimer>

#include "media/media_device.h"
#include "platform/dispatcher.h"
#include "platform/startup_trace.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/program_icon.h"

namespace ksr {

TForm1* Form1 = nullptr;

TForm1::TForm1(const PlayerServices& services)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      Entries(*services.playlist),
      Player(*services.playback),
      EntryTags(*services.tags),
      State(Player.State),
      MediaPlayer1(services.media),
      WaveOut(services.waveOut) {
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    SeeThroughUnderCompositor();
    resize(663, 699);
    move(459, 113);
    setFont(TFont{}.ToQFont());  // MS Sans Serif, 11 pixels, the window text colour
    setWindowTitle(ApplicationTitle());

    BuildTitlePanel();
    BuildTransportButtons();
    BuildPlaylistPanel();
    BuildRightContainer();
    BuildAuxiliaryControls();
    BindEvents();
    ShowPlayback();
    ShowFormPictures();
    BindKeys();
    DescribeControls();
    WatchNextEntry();
    // Taskbars and task switchers show the icon the window draws.
    setWindowIcon(QIcon(QPixmap::fromImage(ProgramIcon())));

    for (QWidget* w : {static_cast<QWidget*>(menu), static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel10),
                       static_cast<QWidget*>(Panel11), static_cast<QWidget*>(Panel13)}) {
        WatchVisibility(w);
    }
    TTimer::SetPace([this] {
        if (State.RewindHeld || State.ForwardHeld || State.SeekDragging || State.VolumeDragging ||
            State.WindowDragging) {
            return TTimer::Pace::Full;
        }
        return MediaPlayer1 && MediaPlayer1->Mode() == ModePlaying ? TTimer::Pace::Steady : TTimer::Pace::Rest;
    });
    Timer1->SetEnabled(true);
    Timer2->SetEnabled(true);
    Timer3->SetEnabled(true);
    // The browser's controls take the folder of start-up once the window is on the screen: the
    // panel they sit on starts hidden, and reading a folder can take a while.
    WhenOnScreen([this] { Dispatch([this] { InitFolderBrowser(); }); });
    QTimer::singleShot(kOnScreenLatestMs, this, [this] { ReachScreen(); });
}

void TForm1::WhenOnScreen(std::function<void()> work) {
    if (on_screen_reached_) {
        work();
        return;
    }
    on_screen_.push_back(std::move(work));
}

void TForm1::ReachScreen() {
    if (on_screen_reached_) return;
    on_screen_reached_ = true;
    TraceStartup("on the screen");
    auto work = std::move(on_screen_);
    on_screen_.clear();
    for (auto& w : work) w();
}

TForm1::~TForm1() {
    Player.Show({});  // the core outlives the window and must not reach its widgets
    TTimer::SetPace(nullptr);
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::closeEvent(QCloseEvent* e) {
    FormClose();
    e->accept();
    // Closing the main window ends the program, whatever other windows are open.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

bool TForm1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Dispatch([this] { FormActivate(); });
    return QWidget::event(e);
}

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
    QList<QByteArray> paths;
    for (const QUrl& url : e->mimeData()->urls()) {
        if (url.isLocalFile()) paths << QFile::encodeName(url.toLocalFile());
    }
    e->acceptProposedAction();
    Dispatch([&] { DropFiles(paths); });
}

}  // namespace ksr
