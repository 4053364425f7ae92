#pragma once
// What every control shares: mouse events run through the default handler, fonts, bounds.
#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/colors.h"

namespace ksr {

struct MouseArgs {
    Qt::MouseButton button = Qt::NoButton;
    int x = 0;
    int y = 0;
};

// A control's font: family as asked for, pixel height, style and colour.
struct TFont {
    QString name = QStringLiteral("MS Sans Serif");
    int height = 11;  // character height in pixels
    bool bold = false;
    TColor color = clWindowText;
    QFont ToQFont() const;
    bool operator==(const TFont&) const = default;
};

// Mouse events of a control, each run through the default handler. A click is a left press and
// release inside the control, as the original controls report it.
class MouseEvents {
public:
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(const MouseArgs&)> OnMouseDown;
    std::function<void(const MouseArgs&)> OnMouseMove;
    std::function<void(const MouseArgs&)> OnMouseUp;

protected:
    void FirePress(QWidget* self, QMouseEvent* e);
    void FireMove(QWidget* self, QMouseEvent* e);
    void FireRelease(QWidget* self, QMouseEvent* e);
    void FireDoubleClick(QMouseEvent* e);

private:
    bool left_pressed_ = false;
};

// Shared shell of the controls: mouse events bound, tracking on so moves come without a button.
// A control keeps every mouse event it gets, with or without a handler for it: the parent's
// handlers run only for the parent's own area, never for a press that a child took. A disabled
// control lets the mouse through to whatever lies under it, as a hidden one does.
template <class Base>
class Control : public Base, public MouseEvents {
public:
    explicit Control(QWidget* parent) : Base(parent) { this->setMouseTracking(true); }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        Base::mousePressEvent(e);
        FirePress(this, e);
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Base::mouseMoveEvent(e);
        FireMove(this, e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        FireRelease(this, e);
        e->accept();
    }
    // The double click first, then the press it also is (once: Qt's default would press again).
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        FireDoubleClick(e);
        this->mousePressEvent(e);
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::EnabledChange) {
            this->setAttribute(Qt::WA_TransparentForMouseEvents, !this->isEnabled());
        }
        Base::changeEvent(e);
    }
};

void SetBounds(QWidget* w, int left, int top, int width, int height);

}  // namespace ksr
