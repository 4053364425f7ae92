/*
 * Sets up the picture window at a fixed starting geometry and turns a left click on it into
 * keyboard focus for Form1.
 */
#include "ui/main_window/form2.h"

#include <QMouseEvent>

#include "platform/colors.h"
#include "platform/dispatcher.h"
#include "ui/main_window/form1.h"

namespace ksr {

TForm2* Form2 = nullptr;

TForm2::TForm2() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(Caption);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(pal);
    setAutoFillBackground(true);
    setGeometry(372, 203, 185, 155);
}

void TForm2::FormClick() {
    // Without a Form1 the click does nothing.
    if (Form1) Form1->setFocus();
}

void TForm2::mousePressEvent(QMouseEvent* e) {
    QWidget::mousePressEvent(e);
    // Other buttons get only QWidget's own handling.
    if (e->button() == Qt::LeftButton) Dispatch([this] { FormClick(); });
}

}  // namespace ksr
