#pragma once
// What the controls tell assistive technology (screen readers, through AT-SPI): a role, a name,
// a value or an action. The skinned controls draw themselves, so Qt alone would see unnamed
// fillers; the window describes its controls here and the factory hands out interfaces for them.
#include <QString>
#include <QWidget>
#include <functional>

namespace ksr {

// A slider's value in its own unit (seconds, percent); setting one does what a drag there does.
struct AccessibleSliderModel {
    std::function<double()> value;
    std::function<void(double)> setValue;
    std::function<double()> maximum;
    double minimum = 0;
    double step = 1;
};

// A control that acts when clicked: a push button named by what it does, its key (if any) as
// the description. Press sends the control the press and release a click would.
void DescribeButton(QWidget* control, const QString& name, const QString& key = {});
// A bar the thumb moves on: a slider; its value is announced whenever the thumb moves.
void DescribeSlider(QWidget* bar, QWidget* thumb, const QString& name, AccessibleSliderModel model);
// A container whose shown children are its content but which says nothing itself.
void DescribeContainer(QWidget* container);

// Installs the factory once; safe to call again.
void InstallAccessibility();

}  // namespace ksr
