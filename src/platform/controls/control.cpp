#include "platform/controls/control.h"

#include <algorithm>

#include "platform/dispatcher.h"

namespace ksr {

QFont TFont::ToQFont() const {
    QFont f(name);
    f.setPixelSize(std::max(1, height));
    f.setBold(bold);
    return f;
}

void SetBounds(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

// Local coordinates from the global position and where the window is now: a handler that moves
// the window (a drag) must not see positions the server computed against its old place.
static MouseArgs ArgsOf(QWidget* self, QMouseEvent* e) {
    const QPoint p = self->mapFromGlobal(e->globalPosition()).toPoint();
    return MouseArgs{e->button(), p.x(), p.y()};
}

void MouseEvents::FirePress(QWidget* self, QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) left_pressed_ = true;
    if (OnMouseDown) {
        const MouseArgs a = ArgsOf(self, e);
        Dispatch([&] { OnMouseDown(a); });
    }
}

void MouseEvents::FireMove(QWidget* self, QMouseEvent* e) {
    if (OnMouseMove) {
        const MouseArgs a = ArgsOf(self, e);
        Dispatch([&] { OnMouseMove(a); });
    }
}

void MouseEvents::FireRelease(QWidget* self, QMouseEvent* e) {
    const bool click = e->button() == Qt::LeftButton && left_pressed_ &&
                       self->rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton) left_pressed_ = false;
    if (click && OnClick) Dispatch([&] { OnClick(); });
    if (OnMouseUp) {
        const MouseArgs a = ArgsOf(self, e);
        Dispatch([&] { OnMouseUp(a); });
    }
}

void MouseEvents::FireDoubleClick(QMouseEvent*) {
    if (OnDblClick) Dispatch([&] { OnDblClick(); });
}

}  // namespace ksr
