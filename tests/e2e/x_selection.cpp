// Prints the X primary selection, the text a field shows selected, so a test can read back what
// it typed into another program's field. Nothing else is printed: Qt's own messages are dropped.
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QGuiApplication app(argc, argv);
    std::fputs(QGuiApplication::clipboard()->text(QClipboard::Selection).toUtf8().constData(), stdout);
    return 0;
}
