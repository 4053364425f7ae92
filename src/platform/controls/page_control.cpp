/*
 * A tab widget whose tab bar is replaced by one that paints each tab as a bevelled button. The bar
 * holds the face and text colours and derives its light, dark and pressed shades from them while
 * painting, so SetButtonColors only has to store two colours and ask for a repaint.
 */
#include "platform/controls/page_control.h"

#include <QPainter>
#include <QTabBar>

namespace ksr {

namespace {
class ButtonTabBar : public QTabBar {
public:
    explicit ButtonTabBar(QWidget* parent) : QTabBar(parent) { setDrawBase(false); }
    QColor face = ToQColor(clBtnFace), text = ToQColor(clBtnText);

protected:
    QSize tabSizeHint(int index) const override {
        const QFontMetrics m(font());
        // The extra 18 and 8 pixels leave room round the caption for the gap, the bevel and the
        // one-pixel shift when pressed.
        return QSize(m.horizontalAdvance(tabText(index)) + 18, m.height() + 8);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Moves each channel from a towards b by the share t: 0 gives a, 1 gives b, and 0.5
        // towards black halves every channel.
        auto mix = [](const QColor& a, const QColor& b, double t) {
            return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                    float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                    float(a.blueF() + (b.blueF() - a.blueF()) * t));
        };
        const QColor light = mix(face, Qt::white, 0.35), dark = mix(face, Qt::black, 0.5);
        for (int i = 0; i < count(); ++i) {
            // A gap between the buttons, as push buttons stand apart.
            const QRect r = tabRect(i).adjusted(1, 1, -2, -2);
            const bool down = i == currentIndex();
            // Pressed in: a face tinted towards the text, so it shows on dark and light skins.
            p.fillRect(r, down ? mix(face, text, 0.2) : face);
            p.setPen(down ? dark : light);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(down ? light : dark);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            p.setPen(text);
            p.drawText(r.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter | Qt::TextSingleLine, tabText(i));
        }
    }
};
}  // namespace

TPageControl::TPageControl(QWidget* parent, const QString& name) : QTabWidget(parent) {
    setObjectName(name);
    // Has to come before any page is added, as Qt requires of setTabBar.
    setTabBar(new ButtonTabBar(this));
    setDocumentMode(true);  // no frame round the pages: the buttons stand above them
}

void TPageControl::SetButtonColors(TColor face, TColor text) {
    // The cast is unchecked and holds only while the bar installed by the constructor stays in
    // place.
    auto* bar = static_cast<ButtonTabBar*>(tabBar());
    bar->face = ToQColor(face);
    bar->text = ToQColor(text);
    bar->update();
}

}  // namespace ksr
