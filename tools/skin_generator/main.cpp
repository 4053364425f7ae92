// Draws the player's skins and writes them as the player loads them.
//   ksr_skin_generator <skins folder>                    write the catalogue and every skin
//   ksr_skin_generator --preview <out.png> <skins folder> compose a preview of written skins
//   ksr_skin_generator --form <folder>                   the window's own pictures
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "form_art.h"
#include "preview.h"
#include "skin_art.h"

int main(int argc, char** argv) {
    QString error;
    if (argc == 4 && std::strcmp(argv[1], "--preview") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        if (!ksr::skin_art::RenderPreview(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[2]), &error)) {
            std::fprintf(stderr, "ksr_skin_generator: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--form") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        if (!ksr::skin_art::WriteFormPictures(QString::fromLocal8Bit(argv[2]), &error)) {
            std::fprintf(stderr, "ksr_skin_generator: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <skins folder> | --preview <out.png> <skins folder> | --form <folder>\n", argv[0]);
        return 2;
    }
    if (!ksr::skin_art::WriteSkins(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "ksr_skin_generator: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
