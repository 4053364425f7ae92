// The borderless window's own chrome: dragging, close, minimise, about, panel toggles,
// taskbar title and screen limits, and the shapes of the round buttons.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <utility>

#include "platform/regions.h"
#include "platform/window_shape.h"
#include "ui/about/about_form.h"
#include "ui/main_window/form1.h"

namespace ksr {

void TForm1::menuMouseDown(const MouseArgs& a) {
    State.WindowDragging = 1;
    manager_moving_ = false;
    const QPoint p = QCursor::pos();
    State.DragOffsetX = p.x() - menu->x() - Left();
    State.DragOffsetY = p.y() - menu->y() - Top() - 4;
    // A window manager that moves windows on request moves this one itself (one such as
    // XWayland's refuses a window that moves itself); the player moves it only where none does.
    // The request moves by the left button, so the others move the window as before.
    if (a.button == Qt::LeftButton && ManagerMovesWindows() && windowHandle() && windowHandle()->startSystemMove()) {
        manager_moving_ = true;
    }
}

void TForm1::menuMouseMove(const MouseArgs& a) {
    if (State.WindowDragging != 1 || manager_moving_) return;
    SetLeft(Left() + a.x - State.DragOffsetX);
    SetTop(Top() + a.y - State.DragOffsetY);
}

void TForm1::menuMouseUp(const MouseArgs&) {
    State.WindowDragging = 0;
    manager_moving_ = false;
}

void TForm1::Button1Click() { close(); }

namespace {
// The windows "_" sent to the taskbar with the main window come back when it does: a window
// manager gives each its own entry and restores only the one the user picks.
class RestoreWithMainWindow : public QObject {
public:
    explicit RestoreWithMainWindow(QWidget* main) : QObject(main), main_(main) { main->installEventFilter(this); }
    void Add(QWidget* w) {
        if (!windows_.contains(w)) windows_.append(w);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == main_ && e->type() == QEvent::WindowStateChange && !main_->isMinimized()) {
            const auto windows = std::exchange(windows_, {});
            for (const QPointer<QWidget>& w : windows) {
                // One the user closed meanwhile stays closed.
                if (w && w->isVisible() && w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            }
        }
        return false;
    }

private:
    QWidget* main_;
    QList<QPointer<QWidget>> windows_;
};
}  // namespace

void TForm1::SpeedButton2Click() {
    static QPointer<RestoreWithMainWindow> restore;
    if (!restore || restore->parent() != this) restore = new RestoreWithMainWindow(this);
    // The application goes to its taskbar button with all its windows.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (w != this) restore->Add(w);
        w->showMinimized();
    }
}

void TForm1::SpeedButton3Click() { ShowAboutBox(); }

void TForm1::Image12Click() { ShowAboutBox(); }

namespace {
void Toggle(QWidget* panel, TSpeedButton* button, const char* shown, const char* hidden) {
    if (!panel->isHidden()) {
        panel->hide();
        button->SetCaption(QString::fromLatin1(hidden));
    } else {
        panel->show();
        button->SetCaption(QString::fromLatin1(shown));
    }
}
}  // namespace

void TForm1::SpeedButton4Click() { Toggle(Panel10, SpeedButton4, "<-", "->"); }
void TForm1::SpeedButton5Click() { Toggle(Panel1, SpeedButton5, "P+", "P-"); }
void TForm1::SpeedButton6Click() { Toggle(Panel11, SpeedButton6, "V+", "V-"); }

namespace {
// The screen limits: the window may stand a little past the left and top edges; its right and
// bottom limits are so far in from the screen's, the bottom one further in while the playlist
// panel's button says it is shown.
constexpr int kLeftmost = -24;
constexpr int kTopmost = -16;
constexpr int kRightLimitIn = 308;
constexpr int kBottomLimitIn = 170;
constexpr int kBottomLimitInWithPlaylist = 480;
}  // namespace

void TForm1::Timer3Timer() {
    SetApplicationTitle(Label8->Caption() + QStringLiteral(" - KSR3.1"));
    // While the window manager moves the window, setting it back would fight the manager; the
    // limits hold again once the button is up.
    // The manager keeps the release to itself: the drag ends when the button is up.
    if (manager_moving_) {
        if (PointerButtonHeld()) return;
        manager_moving_ = false;
        State.WindowDragging = 0;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int sw = screen.width(), sh = screen.height();
    // The order matters: where the limits cross, the largest Left and Top win.
    if (Left() < kLeftmost) SetLeft(kLeftmost);
    if (Left() > sw - kRightLimitIn) SetLeft(sw - kRightLimitIn);
    if (Top() < kTopmost) SetTop(kTopmost);
    if (SpeedButton5->Caption() == QLatin1String("P-") && Top() > sh - kBottomLimitIn) SetTop(sh - kBottomLimitIn);
    if (SpeedButton5->Caption() == QLatin1String("P+") && Top() > sh - kBottomLimitInWithPlaylist)
        SetTop(sh - kBottomLimitInWithPlaylist);
}

void TForm1::GiveButtonsTheirShapes() {
    for (TBitBtn* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn12}) {
        b->SetWindowShape(RoundButtonOutline());
    }
    for (TBitBtn* b : {BitBtn15, BitBtn16, BitBtn18, BitBtn19, BitBtn8}) b->SetWindowShape(RoundedRectButtonOutline());
}

}  // namespace ksr
