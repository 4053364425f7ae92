#pragma once
#include <QWidget>

namespace ksr {

// The display window: borderless, stays on top, never shown. The media device draws the
// picture of tracks opened from the playlist into it; its size is the picture rectangle.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2();
    QString Caption = QStringLiteral("Display");
    void FormClick();

protected:
    void mousePressEvent(QMouseEvent*) override;
};

extern TForm2* Form2;

}  // namespace ksr
