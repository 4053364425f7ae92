/*
 * Draws a dotted frame around the focused control of one window. An application-wide event filter
 * waits for the first key press in that window; after that, a focus change, or a move, resize or
 * hide of the tracked control, runs Follow, which places the frame or hides it. The filter only
 * observes: it returns false, so events carry on to their receivers.
 */
#include "platform/controls/focus_mark.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace ksr {

namespace {

// Lies over the window's controls, takes no mouse, and is hidden until the keyboard is used.
class FocusMark : public QWidget {
public:
    FocusMark(QWidget* window, std::function<QColor()> colour) : QWidget(window), colour_(std::move(colour)) {
        setObjectName(QStringLiteral("FocusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this] { Follow(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (e->type() == QEvent::KeyPress && !keyboard_used_ && w && w->window() == window()) {
            keyboard_used_ = true;
            Follow();
        }
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Hide) {
            // The frame's own move and resize events, caused by Follow, pass through here too;
            // comparing with target_ keeps them from calling Follow again.
            if (watched == target_.data()) Follow();
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QPen pen(colour_());
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    void Follow() {
        QWidget* focus = QApplication::focusWidget();
        target_ = focus;
        if (!keyboard_used_ || !focus || focus->window() != window() || !focus->isVisible()) {
            hide();
            return;
        }
        const QPoint at = focus->mapTo(window(), QPoint(0, 0));
        // One pixel is added on each side: a control at 10,20 sized 80 by 25 gets a frame at 9,19
        // sized 82 by 27.
        setGeometry(QRect(at, focus->size()).adjusted(-1, -1, 1, 1));
        // Only the frame: the control stays visible and clickable through the middle.
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(1, 1, -1, -1))));
        raise();
        show();
        update();
    }
    std::function<QColor()> colour_;
    QPointer<QWidget> target_;
    bool keyboard_used_ = false;
};

}  // namespace

// The window, as Qt parent, owns the mark and deletes it.
void InstallFocusMark(QWidget* window, std::function<QColor()> colour) { new FocusMark(window, std::move(colour)); }

}  // namespace ksr
