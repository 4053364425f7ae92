// Widgets on two offscreen screens of different scales, so a test can move the main window from
// one to the other as a window manager moves it between monitors.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.path() + "/screens.json";
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(R"({"screens": [
        {"name": "one", "x": 0, "y": 0, "width": 1600, "height": 1200, "dpr": 1},
        {"name": "two", "x": 1600, "y": 0, "width": 1600, "height": 1200, "dpr": 2},
        {"name": "three", "x": 3200, "y": 0, "width": 1600, "height": 1200, "dpr": 1.5}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
