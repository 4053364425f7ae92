#include "platform/controls/control.h"

#include <QFontDatabase>
#include <QHash>
#include <algorithm>

#include "platform/dispatcher.h"

namespace ksr {

namespace {

// A family the machine lacks is asked for by its first installed substitute, which is the face
// the toolkit would settle on anyway: asked for by the missing name, the toolkit first works out
// a fallback list for it (a fontconfig match costing more than the face itself), once per name.
// Controls are made on the GUI thread only.
QString InstalledFamily(const QString& name) {
    static QHash<QString, QString> resolved;
    const auto it = resolved.constFind(name);
    if (it != resolved.constEnd()) return *it;
    static const QStringList installed = QFontDatabase::families();
    auto has = [](const QString& family) { return installed.contains(family, Qt::CaseInsensitive); };
    if (has(name)) return *resolved.insert(name, name);
    for (const QString& substitute : QFont::substitutes(name)) {
        if (has(substitute)) return *resolved.insert(name, substitute);
    }
    return name;  // not remembered: substitutes may be named later
}

}  // namespace

QFont TFont::ToQFont() const {
    QFont f(InstalledFamily(name));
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
