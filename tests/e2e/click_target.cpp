// A plain window that fills the screen behind the player and prints every click it receives,
// so a test can tell that a click went through the player's see-through parts.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>

class Target : public QWidget {
protected:
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->globalPosition().toPoint();
        std::printf("click %d %d\n", p.x(), p.y());
        std::fflush(stdout);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Target t;
    t.setWindowTitle(QStringLiteral("click-target"));
    t.setWindowFlags(Qt::FramelessWindowHint);
    t.setGeometry(QApplication::primaryScreen()->geometry());
    t.show();
    return app.exec();
}
