/*
 * Gives controls the role, name, value and actions that Qt passes on to assistive technology. The
 * Describe functions record what a widget is in one table keyed by its address, and Factory turns
 * that record, or failing it the control's type, into an interface when Qt asks for one. Qt keeps
 * an interface once made, so a control has to be described before it is first asked about. Buttons
 * look up their name and key again at each request, while a slider's interface holds its own copy
 * of the model. Two event filters serve sliders: one announces moves of the thumb, the other
 * handles Up and Down.
 */
#include "platform/controls/accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "platform/controls/buttons.h"
#include "platform/controls/labels_images_shapes.h"

namespace ksr {

namespace {

// The key is filled only for buttons and the slider model only for sliders; a container leaves
// name, key and model empty.
struct Description {
    enum class Kind { Button, Slider, Container } kind;
    QString name;
    QString key;
    AccessibleSliderModel slider;
};

// Controls live on the GUI thread only, as do the interfaces asked for them.
QHash<const QObject*, Description>& Descriptions() {
    static QHash<const QObject*, Description> table;
    return table;
}

// The pointer leads into the table itself, so it holds only until the next insert or removal and
// must not be stored.
const Description* DescriptionOf(const QObject* o) {
    const auto it = Descriptions().constFind(o);
    return it == Descriptions().constEnd() ? nullptr : &*it;
}

void Describe(QWidget* w, Description d) {
    // The removal is hooked up once per widget, however often it is described again. Without it, a
    // later widget at the same address would inherit the dead one's description.
    if (!Descriptions().contains(w)) {
        QObject::connect(w, &QObject::destroyed, [w] { Descriptions().remove(w); });
    }
    Descriptions().insert(w, std::move(d));
}

// A description outranks the type: a TPanel described as a button is no container, while one
// without a description is.
bool IsContainer(const QWidget* w) {
    const Description* d = DescriptionOf(w);
    return (d && d->kind == Description::Kind::Container) || (!d && qobject_cast<const TPanel*>(w));
}

// Pictures and shapes are decoration; a container says something only through what it holds;
// a hidden control is not there for a reader, as it is not for the eye.
bool Exposed(const QWidget* w) {
    // isHidden() is true only for a widget hidden itself, not for one whose parent is hidden.
    // Windows are left out because they stand at the top level, not among their parent's content.
    if (w->isHidden() || w->isWindow()) return false;
    // Comes before the test for decoration, so that a picture described as a button or slider
    // still counts.
    if (DescriptionOf(w) && !IsContainer(w)) return true;
    if (qobject_cast<const TImage*>(w) || qobject_cast<const TShape*>(w)) return false;
    if (IsContainer(w)) {
        // Looks down through nested containers: a panel holding only pictures is skipped, but one
        // label anywhere inside exposes it and the panels around that label.
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (c && Exposed(c)) return true;
        }
        return false;
    }
    return true;
}

// The order is that of children(), and it gives the indexes that ContainerInterface uses. The list
// is built anew at each call, so indexes shift when a control is shown or hidden.
QList<QWidget*> ExposedChildren(const QWidget* w) {
    QList<QWidget*> shown;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && Exposed(c)) shown.append(c);
    }
    return shown;
}

// A click as the mouse makes it, in the control's middle, after the request that asked for it has
// been answered: a click may open a modal dialog.
void PressLater(QWidget* w) {
    // The widget is also the timer's context, so a press still waiting is dropped when the widget
    // is destroyed.
    QTimer::singleShot(0, w, [target = QPointer<QWidget>(w)] {
        if (!target || !target->isEnabled()) return;
        const QPointF local(target->width() / 2.0, target->height() / 2.0);
        const QPointF global = target->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        // The handler of the press may have deleted the control, so the pointer is tested again
        // before the release is sent.
        if (!target) return;
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    });
}

// Lists only the children a reader should meet.
class ContainerInterface : public QAccessibleWidget {
public:
    ContainerInterface(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    int childCount() const override { return int(ExposedChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = ExposedChildren(widget());
        if (index < 0 || index >= shown.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(shown[index]);
    }
    // Gives -1 for a hidden child, for decoration and for anything deeper than a direct child, in
    // step with what child() hands out.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return int(ExposedChildren(widget()).indexOf(qobject_cast<QWidget*>(child->object())));
    }
};

// Read at each request: a hint or a caption may change after the interface was made.
QString ButtonName(const QWidget* w) {
    if (const Description* d = DescriptionOf(w)) return d->name;
    if (auto* b = qobject_cast<const TBitBtn*>(w)) return b->Hint();
    if (auto* b = qobject_cast<const TSpeedButton*>(w)) return b->Caption();
    return {};
}

QString ButtonKey(const QWidget* w) {
    const Description* d = DescriptionOf(w);
    return d ? d->key : QString();
}

// QAccessibleWidget is its own action interface already.
class ButtonInterface : public QAccessibleWidget {
public:
    explicit ButtonInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return ButtonName(widget());
        if (t == QAccessible::Description || t == QAccessible::Accelerator) return ButtonKey(widget());
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Replaces the base's list, so press is the only action offered and doAction ignores other
    // names.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) PressLater(widget());
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        const QString key = ButtonKey(widget());
        if (action == pressAction() && !key.isEmpty()) return {key};
        return {};
    }
};

// The model is copied when the interface is made, so describing the bar again does not reach an
// interface that already exists. Its functions are called at each request, which keeps the value
// and the maximum current.
class SliderInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    SliderInterface(QWidget* w, QString name, AccessibleSliderModel model)
        : QAccessibleWidget(w, QAccessible::Slider), name_(std::move(name)), model_(std::move(model)) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return name_;
        // Spoken without decimals: 41.7 is read as 42.
        if (t == QAccessible::Value) return QString::number(model_.value(), 'f', 0);
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // The base class knows nothing of the value interface; without this cast Qt would find a
    // slider that has no value to read or set.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return model_.value(); }
    void setCurrentValue(const QVariant& v) override {
        bool ok = false;
        const double wanted = v.toDouble(&ok);
        // The comparison with itself fails only for NaN, which the clamp would let through. With a
        // range of 0 to 180, a request for 200 sets 180. The maximum must not be below the
        // minimum, as std::clamp requires.
        if (ok && wanted == wanted) model_.setValue(std::clamp(wanted, model_.minimum, model_.maximum()));
    }
    QVariant maximumValue() const override { return model_.maximum(); }
    QVariant minimumValue() const override { return model_.minimum; }
    QVariant minimumStepSize() const override { return model_.step; }

private:
    QString name_;
    AccessibleSliderModel model_;
};

// The constructor takes only a TLabel, which is what allows text() to cast the widget back. The
// caption is read at each request, so a changed text is followed.
class LabelInterface : public QAccessibleWidget {
public:
    explicit LabelInterface(TLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<TLabel*>(widget())->Caption();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* Factory(const QString& key, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    // The most derived class is asked first; an answer for it covers the object.
    if (!w || key != QLatin1String(object->metaObject()->className())) return nullptr;
    // Asked before the type tests, so a description decides the role whatever class the control
    // has.
    if (const Description* d = DescriptionOf(w)) {
        switch (d->kind) {
            case Description::Kind::Button: return new ButtonInterface(w);
            case Description::Kind::Slider: return new SliderInterface(w, d->name, d->slider);
            case Description::Kind::Container:
                return new ContainerInterface(w, w->isWindow() ? QAccessible::Window : QAccessible::Pane);
        }
    }
    if (qobject_cast<TBitBtn*>(w) || qobject_cast<TSpeedButton*>(w)) return new ButtonInterface(w);
    if (auto* l = qobject_cast<TLabel*>(w)) return new LabelInterface(l);
    if (qobject_cast<TPanel*>(w)) return new ContainerInterface(w, QAccessible::Pane);
    return nullptr;
}

// Announces the slider's value each time its thumb lands somewhere else.
class ThumbWatch : public QObject {
public:
    // Owned by the thumb and gone with it; the bar may be destroyed earlier, hence the guarded
    // pointer to it.
    ThumbWatch(QWidget* bar, QWidget* thumb) : QObject(thumb), bar_(bar) { thumb->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move && bar_ && QAccessible::isActive()) {
            if (const Description* d = DescriptionOf(bar_)) {
                QAccessibleValueChangeEvent change(bar_.data(), d->slider.value());
                QAccessible::updateAccessibility(&change);
            }
        }
        // The event is only observed, so the thumb still gets its move.
        return false;
    }

private:
    QPointer<QWidget> bar_;
};

// Up and Down move a focused slider by its step: Left and Right belong to the window's keys.
class SliderKeys : public QObject {
public:
    explicit SliderKeys(QWidget* bar) : QObject(bar) { bar->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        // The model comes from the table at each key press, so the latest description counts.
        // Without one the key goes on to the bar.
        const Description* d = DescriptionOf(watched);
        if (!d) return false;
        const AccessibleSliderModel& m = d->slider;
        const double step = key == Qt::Key_Up ? m.step : -m.step;
        // Held to the range: at 98 with a step of 5 and a maximum of 100, Up gives 100.
        m.setValue(std::clamp(m.value() + step, m.minimum, m.maximum()));
        // Consumes the key, so neither the bar nor the window behind it sees it.
        return true;
    }
};

}  // namespace

void DescribeButton(QWidget* control, const QString& name, const QString& key) {
    Describe(control, {Description::Kind::Button, name, key, {}});
    // Reached with Tab, but a mouse click does not move the focus here.
    control->setFocusPolicy(Qt::TabFocus);
}

// Meant to be called once for a bar and its thumb: each call adds another pair of filters, and a
// second ThumbWatch would announce each move twice.
void DescribeSlider(QWidget* bar, QWidget* thumb, const QString& name, AccessibleSliderModel model) {
    Describe(bar, {Description::Kind::Slider, name, {}, std::move(model)});
    bar->setFocusPolicy(Qt::TabFocus);
    new ThumbWatch(bar, thumb);
    new SliderKeys(bar);
}

void DescribeContainer(QWidget* container) { Describe(container, {Description::Kind::Container, {}, {}, {}}); }

void InstallAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

}  // namespace ksr
